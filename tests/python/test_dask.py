"""The Dask batch example: its records are the scantk tool's JSON records,
a local cluster of two worker processes gives what a serial loop gives,
and the cluster is shut down however the run ends. Ports are the
system's choice and every wait has a generous explicit timeout, so that
a loaded machine slows the test down instead of failing it."""

import importlib.util
import json
import os
import shutil
import subprocess

import pytest
from PIL import Image

distributed = pytest.importorskip("distributed")

TIMEOUT = 300  # seconds: for the cluster's start, each page and the shutdown


def _example():
    path = os.path.join(os.environ["SCANTK_SOURCE_DIR"], "examples", "dask_batch.py")
    spec = importlib.util.spec_from_file_location("dask_batch", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.fixture(scope="module")
def forty_pages(tmp_path_factory, licence_pages, barcode_pages):
    """40 distinct page files: the generated pages, each cut by a different margin."""
    sources = [p for p, _ in licence_pages] + [b["path"] for b in barcode_pages if b["dpi"] in (100, 200, 300)]
    folder = tmp_path_factory.mktemp("batch")
    for i in range(40):
        with Image.open(sources[i % len(sources)]) as image:
            cut = 2 * (i // len(sources))
            image.crop((cut, cut, image.width - cut, image.height)).save(
                folder / f"page_{i:02d}.png", dpi=image.info["dpi"])
    return folder


def _tool_records(command, files):
    tool = os.environ.get("SCANTK_TOOL")
    if not tool:
        pytest.skip("SCANTK_TOOL is not set (run the tests through ctest)")
    run = subprocess.run([tool, command, "--json", *map(os.fsencode, files)], capture_output=True, timeout=TIMEOUT)
    return [json.loads(line) for line in run.stdout.decode("utf-8").splitlines()]


def test_records_are_the_tools_json_records(forty_pages, samples, tmp_path):
    batch = _example()
    not_an_image = tmp_path / "notes.png"
    not_an_image.write_bytes(b"not an image")
    pages = batch.list_images([str(forty_pages)])
    # Names in UTF-8 and one with a byte that is not.
    named = [str(tmp_path / "caf\u00e9.png"), os.fsdecode(os.fsencode(str(tmp_path)) + b"/stray\xff.png")]
    for name in named:
        shutil.copy(pages[-1], os.fsencode(name))
    files = pages[:3] + pages[-3:] + named + [str(samples / "barcode_label.jpg"), str(not_an_image)]
    for command in ("pdf417", "barcode"):
        ours = [batch.read_page(f, command)[0] for f in files]
        tools = _tool_records(command, files)
        assert [r["file"] for r in tools] == files
        for mine, theirs in zip(ours, tools):
            assert mine.keys() == theirs.keys(), (command, mine["file"])
            # The data, to the last region pixel; a failure's message is in
            # the package's words.
            if mine["status"] != "error":
                assert mine == theirs, (command, mine["file"])
            assert (mine["status"], mine["code"]) == (theirs["status"], theirs["code"])
            # Written as a JSON line, the name reads back as the file's bytes.
            back = json.loads(batch.json_line(mine).encode("utf-8").decode("utf-8"))
            assert os.fsencode(back["file"]) == os.fsencode(mine["file"])
    assert "file_bytes" not in batch.read_page(named[0], "pdf417")[0]
    assert batch.read_page(named[1], "pdf417")[0]["file_bytes"] == os.fsencode(named[1]).hex()


def test_local_cluster_results_equal_a_serial_loop(forty_pages):
    batch = _example()
    files = batch.list_images([str(forty_pages)])
    assert len(files) == 40
    serial = [r for f in files for r in batch.read_page(f, "all")]
    # Every page gives its licence payload or its barcode.
    assert all(any(r["status"] == "ok" for r in serial if r["file"] == f) for f in files)

    with batch.connect(None, workers=2, timeout=TIMEOUT) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        assert client.scheduler.address.startswith("tcp://127.0.0.1:")
        parallel = list(batch.run_batch(client, files, "all", window=8, timeout=TIMEOUT))
        shipped = list(batch.run_batch(client, files[:5], "all", ship_bytes=True, timeout=TIMEOUT))
        cluster = client.cluster
    assert cluster.status.name == "closed" and client.status == "closed"

    def order(records):
        return sorted(records, key=lambda r: (r["file"], "hex" not in r))

    assert order(parallel) == order(serial)
    assert order(shipped) == order(r for r in serial if r["file"] in files[:5])


def test_the_cluster_is_shut_down_when_the_run_fails(forty_pages):
    batch = _example()
    with pytest.raises(KeyboardInterrupt):
        with batch.connect(None, workers=1, timeout=TIMEOUT) as client:
            cluster = client.cluster
            raise KeyboardInterrupt  # as a user's Ctrl-C would
    assert cluster.status.name == "closed"
    assert not cluster.workers


def test_command_line_writes_the_records_of_each_page(forty_pages, tmp_path):
    batch = _example()
    out = tmp_path / "out.jsonl"
    files = batch.list_images([str(forty_pages)])[:6]
    code = batch.main([str(out), *files, "--workers", "2", "--task", "pdf417", "--timeout", str(TIMEOUT)])
    lines = [json.loads(line) for line in out.read_text().splitlines()]
    assert sorted(r["file"] for r in lines) == files
    assert code == (0 if all(r["status"] == "ok" for r in lines) else 1)
    assert all(r.keys() >= {"file", "status", "code", "message", "notes", "hex"} for r in lines)
