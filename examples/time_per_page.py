#!/usr/bin/env python3
"""Time per page of PDF417 reading through the Python package and through the scantk tool.

    python3 examples/time_per_page.py SCANTK_TOOL PAGE... [--rounds N]

Both read the same files (loading included), best of N rounds each: the
package page by page in this process, the tool once over all pages in one
process with --jobs 1 (its start-up shared over the pages like the
interpreter's); then both on --threads threads (a thread pool here, the
tool's --jobs).
"""

import argparse
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import scantk


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tool", help="path of the scantk executable")
    parser.add_argument("pages", nargs="+")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--threads", type=int, default=4)
    args = parser.parse_args()

    def python_round(threads: int) -> float:
        start = time.perf_counter()
        if threads == 1:
            for page in args.pages:
                scantk.read_pdf417(page)
        else:
            with ThreadPoolExecutor(threads) as pool:
                list(pool.map(scantk.read_pdf417, args.pages))
        return time.perf_counter() - start

    def tool_round(threads: int) -> float:
        start = time.perf_counter()
        subprocess.run([args.tool, "pdf417", "--hex", "--jobs", str(threads), *args.pages], check=True,
                       stdout=subprocess.DEVNULL)
        return time.perf_counter() - start

    python_round(1)  # warm the file cache
    print(f"{len(args.pages)} pages, best of {args.rounds} rounds, ms per page")
    for threads in (1, args.threads):
        py = min(python_round(threads) for _ in range(args.rounds)) / len(args.pages)
        cli = min(tool_round(threads) for _ in range(args.rounds)) / len(args.pages)
        print(f"{threads} thread(s): python package {py * 1000:7.2f}   scantk tool {cli * 1000:7.2f}"
              f"   python/tool {py / cli:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
