#!/usr/bin/env python3
"""Read a folder or list of page images through scantk with Dask, writing JSON Lines.

    python3 examples/dask_batch.py OUT.jsonl INPUT... [--task pdf417|barcode|all]
                                   [--scheduler ADDRESS | --workers N] [--dpi N]
                                   [--ship-bytes] [--window N] [--timeout SECONDS]

INPUT is an image file (BMP, PNG, JPEG, TIFF, WebP, GIF) or a folder,
searched recursively. Each page gives one JSON line per command, the
record `scantk pdf417 --json` or `scantk barcode --json` gives for it (the
task "all" gives both): "file", "status" ("ok", "not_found" or "error"),
"code" (the library's status, null when no library was called),
"message" and "notes", then for pdf417 "corrected", "length", "hex",
"text", "macro", "eci", "eci_truncated", "reader_init" (and "fields",
"failure", "findings" for an AAMVA payload), for barcode "direction",
"texts" and "symbols" (each {"type", "text", "region": {"x", "y",
"width", "height"}} in pixels from the top-left corner of the image as
shown). The keys and values are the tool's; messages and notes are in
the package's words where they name an option (dpi= for --dpi). Lines
are written as pages finish, so their order is that of completion; every
line names its file.

Without --scheduler the script starts a cluster of --workers processes on
this machine, on ports the system chooses, and shuts it down however the
run ends. With --scheduler tcp://HOST:8786 it sends the same work to a
running Dask cluster of any number of machines; nothing else changes. Each
worker needs the scantk package; the pages are opened by the workers (a
shared folder) unless --ship-bytes sends their bytes from here.
"""

from __future__ import annotations

import argparse
import contextlib
import dataclasses
import json
import os
import re
import sys
import warnings
from pathlib import Path
from typing import Any, Dict, Iterable, Iterator, List, Optional

IMAGE_SUFFIXES = {".bmp", ".png", ".jpg", ".jpeg", ".tif", ".tiff", ".webp", ".gif"}
COMMANDS = {"pdf417": ("pdf417",), "barcode": ("barcode",), "all": ("pdf417", "barcode")}

# How long a page, a worker's start and the cluster's shutdown may take
# before the run gives up on it: generous, so that a loaded machine slows
# the run down instead of failing it.
DEFAULT_TIMEOUT = 600.0

# The barcode reader's status when nothing is read, in the tool's words.
NOTHING_DECODED = -2

# os.fsdecode's stand-ins for the bytes of a name that are not UTF-8.
_STRAY_BYTE = re.compile("[\udc80-\udcff]")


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


def _record(file: str, status: str, code: Optional[int], message: str, notes: Iterable[str]) -> Dict[str, Any]:
    """The keys every record of the tool starts with.

    A name that is not UTF-8 (os.fsdecode's surrogates for its stray
    bytes) also comes as its bytes in hexadecimal, as the tool gives it.
    """
    record: Dict[str, Any] = {"file": file}
    name = os.fsencode(file)
    try:
        name.decode("utf-8")
    except UnicodeDecodeError:
        record["file_bytes"] = name.hex()
    record.update(status=status, code=code, message=message, notes=list(notes))
    return record


def json_line(record: Dict[str, Any]) -> str:
    """A record as one line of JSON in UTF-8; a name's stray bytes written \\udcXX, as the tool writes them.

    Those surrogates stand only in names, inside JSON strings, where the
    escape is valid JSON that reads back as the same surrogate.
    """
    return _STRAY_BYTE.sub(lambda m: f"\\u{ord(m.group()):04x}", json.dumps(record, ensure_ascii=False))


def _with_status(meaning: str, status: int) -> str:
    return f"{meaning} ({status})"


def pdf417_record(file: str, image: Any, dpi: Optional[int] = None) -> Dict[str, Any]:
    """The record of `scantk pdf417 --json` for one page."""
    import scantk

    try:
        r = scantk.read_pdf417(image, dpi=dpi, raise_if_missing=True)
    except scantk.ScantkError as e:  # NotFoundError among them
        status = "not_found" if isinstance(e, scantk.NotFoundError) else "error"
        record = _record(file, status, e.status, _with_status(e.meaning, e.status), [])
        record.update(corrected=-1, length=0, hex="", text="", macro=None, eci=[], eci_truncated=False,
                      reader_init=False)
        return record
    record = _record(file, "ok", 0, f"decoded: {len(r.data)} bytes, {r.corrected} codewords corrected", r.notes)
    record.update(corrected=r.corrected, length=len(r.data), hex=r.data.hex(), text=r.text, macro=r.macro,
                  eci=r.eci, eci_truncated=r.eci_truncated, reader_init=r.reader_init)
    if r.fields is not None:  # an AAMVA payload
        record.update(fields=r.fields, failure=r.failure, findings=[dataclasses.asdict(f) for f in r.findings])
    return record


def barcode_record(file: str, image: Any, dpi: Optional[int] = None) -> Dict[str, Any]:
    """The record of `scantk barcode --json` for one page."""
    import scantk

    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", scantk.ResampledWarning)  # a note of the record instead
            found = scantk.read_barcodes(image, dpi=dpi)
    except scantk.ScantkError as e:
        record = _record(file, "error", e.status, _with_status(e.meaning, e.status), [])
        record.update(direction=0, texts=[], symbols=[])
        return record
    notes = list(found.notes)
    if found and found[0].resampled_from is not None:
        notes.append(f"page at {found[0].resampled_from} dpi: resampled to {found[0].resampled_to} dpi")
    if found:
        message = f"decoded {len(found)} barcode" + ("" if len(found) == 1 else "s")
        record = _record(file, "ok", 0, message, notes)
    else:
        record = _record(file, "not_found", NOTHING_DECODED, _with_status("no barcode found", NOTHING_DECODED), notes)
    record.update(direction=(found[0].direction or 0) if found else 0, texts=[b.text for b in found],
                  symbols=[{"type": b.type, "text": b.text, "region": b.region._asdict()} for b in found])
    return record


def read_page(file: str, task: str = "pdf417", dpi: Optional[int] = None,
              data: Optional[bytes] = None) -> List[Dict[str, Any]]:
    """One page's records, one per command of the task; failures are recorded, never raised."""
    image = data if data is not None else file
    records = []
    for command in COMMANDS[task]:
        try:
            records.append((pdf417_record if command == "pdf417" else barcode_record)(file, image, dpi))
        except (ValueError, TypeError, OSError) as e:  # the file is no page image
            records.append(_record(file, "error", None, str(e), []))
    return records


def run_batch(client: Any, files: List[str], task: str = "pdf417", dpi: Optional[int] = None,
              ship_bytes: bool = False, window: int = 256,
              timeout: float = DEFAULT_TIMEOUT) -> Iterator[Dict[str, Any]]:
    """Records of all files as they finish, with at most `window` pages in flight."""
    from distributed import as_completed

    def submit(file: str) -> Any:
        data = Path(file).read_bytes() if ship_bytes else None
        return client.submit(read_page, file, task, dpi, data, pure=False)

    pending = iter(files)
    running = as_completed([submit(f) for _, f in zip(range(window), pending)])
    for future in running:
        yield from future.result(timeout=timeout)
        future.release()
        following = next(pending, None)
        if following is not None:
            running.add(submit(following))


@contextlib.contextmanager
def connect(scheduler: Optional[str], workers: int, timeout: float = DEFAULT_TIMEOUT) -> Iterator[Any]:
    """A client of the cluster at `scheduler`, or of a new one on this machine.

    The local cluster listens on 127.0.0.1 on ports the system picks (none
    is fixed, so runs side by side never collide), waits for all its
    workers before work is sent, and is shut down on leaving, also when
    the run fails or is interrupted.
    """
    import dask
    from distributed import Client, LocalCluster

    seconds = f"{int(timeout)}s"
    with dask.config.set({"distributed.comm.timeouts.connect": seconds, "distributed.comm.timeouts.tcp": seconds}):
        if scheduler:
            with Client(scheduler, timeout=seconds) as client:
                yield client
            return
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                               scheduler_port=0, dashboard_address=None, worker_dashboard_address=None)
        try:
            with Client(cluster, timeout=seconds) as client:
                client.wait_for_workers(workers, timeout=timeout)
                yield client
        finally:
            cluster.close(timeout=timeout)


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output", help="JSON Lines file to write ('-' for standard output)")
    parser.add_argument("inputs", nargs="+", help="image files or folders")
    parser.add_argument("--task", choices=tuple(COMMANDS), default="pdf417")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler, e.g. tcp://10.0.0.5:8786")
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 1,
                        help="worker processes of the local cluster (without --scheduler)")
    parser.add_argument("--dpi", type=int,
                        help="resolution of the pages, over what their files record (the tool's --force-dpi)")
    parser.add_argument("--ship-bytes", action="store_true", help="send page bytes to the workers")
    parser.add_argument("--window", type=int, default=256, help="pages in flight at once")
    parser.add_argument("--timeout", type=float, default=DEFAULT_TIMEOUT,
                        help="seconds a page or the cluster's start may take (default %(default)s)")
    args = parser.parse_args(argv)

    files = list_images(args.inputs)
    failed = 0
    with connect(args.scheduler, args.workers, args.timeout) as client:
        out = sys.stdout if args.output == "-" else open(args.output, "w", encoding="utf-8")
        try:
            for record in run_batch(client, files, args.task, args.dpi, args.ship_bytes, args.window,
                                    args.timeout):
                failed += record["status"] != "ok"
                out.write(json_line(record) + "\n")
        finally:
            if out is not sys.stdout:
                out.close()
    print(f"{len(files)} pages, {failed} records not ok", file=sys.stderr)
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
