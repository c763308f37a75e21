#!/usr/bin/env python3
"""Time per page of PDF417 reading through the Python package and through the scantk tool.

    python3 examples/time_per_page.py SCANTK_TOOL PAGE... [--rounds N]

Both read the same files (loading included): the package page by page in
this process, the tool once over all pages in one process (so that its
start-up is shared like the interpreter's), best of N rounds each.
"""

import argparse
import subprocess
import sys
import time

import scantk


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tool", help="path of the scantk executable")
    parser.add_argument("pages", nargs="+")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    def python_round() -> float:
        start = time.perf_counter()
        for page in args.pages:
            scantk.read_pdf417(page)
        return time.perf_counter() - start

    def tool_round() -> float:
        start = time.perf_counter()
        subprocess.run([args.tool, "pdf417", "--hex", *args.pages], check=True, stdout=subprocess.DEVNULL)
        return time.perf_counter() - start

    python_round()  # warm the file cache
    py = min(python_round() for _ in range(args.rounds)) / len(args.pages)
    cli = min(tool_round() for _ in range(args.rounds)) / len(args.pages)
    print(f"{len(args.pages)} pages, best of {args.rounds} rounds")
    print(f"python package  {py * 1000:8.2f} ms/page")
    print(f"scantk tool     {cli * 1000:8.2f} ms/page")
    print(f"ratio python/tool {py / cli:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
