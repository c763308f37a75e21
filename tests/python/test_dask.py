"""The Dask batch example on a local cluster of two worker processes."""

import importlib.util
import json
import os

import pytest
from PIL import Image

distributed = pytest.importorskip("distributed")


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


def test_local_cluster_results_equal_a_serial_loop(forty_pages, tmp_path):
    batch = _example()
    files = batch.list_images([str(forty_pages)])
    assert len(files) == 40
    serial = [batch.read_page(f, "all") for f in files]
    # Every page gives its licence payload or its barcode.
    assert all("data_hex" in r or r["barcodes"] for r in serial)

    with batch.connect(None, workers=2) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        assert client.scheduler.address.startswith("tcp://127.0.0.1:")
        parallel = list(batch.run_batch(client, files, "all", window=8))
        shipped = list(batch.run_batch(client, files[:5], "all", ship_bytes=True))
    assert sorted(parallel, key=lambda r: r["file"]) == serial
    assert sorted(shipped, key=lambda r: r["file"]) == serial[:5]


def test_command_line_writes_one_json_line_per_page(forty_pages, tmp_path):
    batch = _example()
    out = tmp_path / "out.jsonl"
    files = batch.list_images([str(forty_pages)])[:6]
    assert batch.main([str(out), *files, "--workers", "2", "--task", "pdf417"]) in (0, 1)
    lines = [json.loads(line) for line in out.read_text().splitlines()]
    assert sorted(r["file"] for r in lines) == files
    assert lines[0].keys() >= {"file", "ok"}
