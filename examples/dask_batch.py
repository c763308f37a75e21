#!/usr/bin/env python3
"""Read a folder or list of page images through scantk with Dask, writing JSON Lines.

    python3 examples/dask_batch.py OUT.jsonl INPUT... [--task pdf417|barcodes|all]
                                   [--scheduler ADDRESS | --workers N] [--dpi N]
                                   [--ship-bytes] [--window N]

INPUT is an image file (BMP, PNG, JPEG, TIFF) or a folder, searched
recursively. Each page becomes one JSON line: {"file", "ok", and for
pdf417 "data_hex", "corrected", "fields", "findings"; for barcodes a list
of {"text", "type", "region", "direction"}; "status" and "error" when a
reading failed}. Lines are written as pages finish, so their order is that
of completion; every line names its file.

Without --scheduler the script starts a cluster of --workers processes on
this machine. With --scheduler tcp://HOST:8786 it sends the same work to a
running Dask cluster of any number of machines; nothing else changes. Each
worker needs the scantk package; the pages are opened by the workers (a
shared folder) unless --ship-bytes sends their bytes from here.
"""

from __future__ import annotations

import argparse
import json
import os
import sys
from pathlib import Path
from typing import Any, Dict, Iterable, Iterator, List, Optional

IMAGE_SUFFIXES = {".bmp", ".png", ".jpg", ".jpeg", ".tif", ".tiff"}


def list_images(inputs: Iterable[str]) -> List[str]:
    """The image files named or found (recursively, sorted) in the folders named."""
    files: List[str] = []
    for item in inputs:
        path = Path(item)
        if path.is_dir():
            files.extend(str(p) for p in sorted(path.rglob("*"))
                         if p.is_file() and p.suffix.lower() in IMAGE_SUFFIXES)
        else:
            files.append(str(path))
    return files


def read_page(file: str, task: str = "pdf417", dpi: Optional[int] = None,
              data: Optional[bytes] = None) -> Dict[str, Any]:
    """One page's JSON record; failures are recorded, never raised."""
    import scantk  # on the worker

    record: Dict[str, Any] = {"file": file, "ok": True}
    image = data if data is not None else file
    try:
        if task in ("pdf417", "all"):
            try:
                r = scantk.read_pdf417(image, dpi=dpi)
                record.update(data_hex=r.data.hex(), corrected=r.corrected, fields=r.fields,
                              findings=[f.__dict__ for f in r.findings])
            except scantk.ScantkError as e:
                record.update(ok=False, status=e.status, error=e.meaning)
        if task in ("barcodes", "all"):
            found = scantk.read_barcodes(image, dpi=dpi)
            record["barcodes"] = [{"text": b.text, "type": b.type, "region": list(b.region),
                                   "direction": b.direction} for b in found]
            if task == "barcodes" and not found:
                record["ok"] = False
    except (ValueError, TypeError, OSError, scantk.ScantkError) as e:
        record.update(ok=False, error=str(e))
    return record


def run_batch(client: Any, files: List[str], task: str = "pdf417", dpi: Optional[int] = None,
              ship_bytes: bool = False, window: int = 256) -> Iterator[Dict[str, Any]]:
    """Records of all files as they finish, with at most `window` pages in flight."""
    from distributed import as_completed

    def submit(file: str) -> Any:
        data = Path(file).read_bytes() if ship_bytes else None
        return client.submit(read_page, file, task, dpi, data, pure=False)

    pending = iter(files)
    running = as_completed([submit(f) for _, f in zip(range(window), pending)])
    for future in running:
        yield future.result()
        future.release()
        following = next(pending, None)
        if following is not None:
            running.add(submit(following))


def connect(scheduler: Optional[str], workers: int) -> Any:
    """A client of the cluster at `scheduler`, or of a new one on this machine."""
    from distributed import Client, LocalCluster

    if scheduler:
        return Client(scheduler)
    cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                           host="127.0.0.1", dashboard_address=None)
    return Client(cluster)


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output", help="JSON Lines file to write ('-' for standard output)")
    parser.add_argument("inputs", nargs="+", help="image files or folders")
    parser.add_argument("--task", choices=("pdf417", "barcodes", "all"), default="pdf417")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler, e.g. tcp://10.0.0.5:8786")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 1,
                        help="worker processes of the local cluster (without --scheduler)")
    parser.add_argument("--dpi", type=int, help="resolution of pages whose files record none")
    parser.add_argument("--ship-bytes", action="store_true", help="send page bytes to the workers")
    parser.add_argument("--window", type=int, default=256, help="pages in flight at once")
    args = parser.parse_args(argv)

    files = list_images(args.inputs)
    failed = 0
    with connect(args.scheduler, args.workers) as client:
        out = sys.stdout if args.output == "-" else open(args.output, "w", encoding="utf-8")
        try:
            for record in run_batch(client, files, args.task, args.dpi, args.ship_bytes, args.window):
                failed += not record["ok"]
                out.write(json.dumps(record, ensure_ascii=False) + "\n")
        finally:
            if out is not sys.stdout:
                out.close()
    print(f"{len(files)} pages, {failed} not read", file=sys.stderr)
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
