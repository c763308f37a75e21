"""Shared fixtures of the Python package tests.

CTest sets PYTHONPATH to the package in the build tree, SCANTK_TEST_PAGES to
the folder of generated pages (with manifest.jsonl), SCANTK_SOURCE_DIR to
the checkout (for the bundled samples) and SCANTK_OCR_MODULE to the
reference OCR engine.
"""

import json
import os
from pathlib import Path

import pytest


def _env_path(name):
    value = os.environ.get(name)
    if not value:
        pytest.skip(f"{name} is not set (run the tests through ctest)")
    return Path(value)


@pytest.fixture(scope="session")
def samples():
    return _env_path("SCANTK_SOURCE_DIR") / "samples"


@pytest.fixture(scope="session")
def pages_dir():
    return _env_path("SCANTK_TEST_PAGES")


@pytest.fixture(scope="session")
def manifest(pages_dir):
    with open(pages_dir / "manifest.jsonl", encoding="utf-8") as f:
        return [json.loads(line) for line in f]


@pytest.fixture(scope="session")
def licence_pages(manifest, pages_dir):
    return [(pages_dir / m["file"], bytes.fromhex(m["data_hex"])) for m in manifest if m["kind"] == "pdf417"]


@pytest.fixture(scope="session")
def barcode_pages(manifest, pages_dir):
    return [dict(m, path=pages_dir / m["file"]) for m in manifest if m["kind"] == "barcode"]


@pytest.fixture(scope="session")
def card_pages(manifest, pages_dir):
    return [dict(m, front=pages_dir / m["file"], back=pages_dir / m["back"])
            for m in manifest if m["kind"] == "perforation"]


@pytest.fixture(scope="session")
def ocr_module():
    return str(_env_path("SCANTK_OCR_MODULE"))
