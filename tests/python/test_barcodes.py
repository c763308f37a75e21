"""read_barcodes on the bundled label and on generated labels, resampling included."""

import re
import warnings

import numpy as np
import pytest
from PIL import Image

import scantk


def test_sample_label_gives_both_code128_barcodes(samples):
    found = scantk.read_barcodes(samples / "barcode_label.jpg", types="code128")
    assert sorted(b.text for b in found) == ["LOT 4711/B", "SCANTK-2026-12"]
    assert all(b.type == "code128" for b in found)
    assert found[0].direction in (1, 2)
    with Image.open(samples / "barcode_label.jpg") as image:
        width, height = image.size
    for b in found:
        x, y, w, h = b.region
        assert 0 <= x and x + w <= width and 0 <= y and y + h <= height


def test_any_type_finds_each_generated_label(barcode_pages):
    for page in barcode_pages:
        if page["dpi"] not in (100, 200, 300):
            continue
        found = scantk.read_barcodes(page["path"])
        assert [(b.text, b.type) for b in found] == [(page["text"], page["type"])], page["file"]
        assert found[0].resampled_from is None


def test_pages_the_reader_refuses_are_resampled_and_say_so(barcode_pages):
    for page in barcode_pages:
        if page["dpi"] in (100, 200, 300):
            continue
        # The whole warning, the resolutions the reader lists included.
        warning = (f"page of {page['dpi']} dpi resampled to 300 dpi for the barcode reader "
                   "(it reads 100, 200 and 300 dpi)")
        with pytest.warns(scantk.ResampledWarning, match=re.escape(warning)):
            found = scantk.read_barcodes(page["path"], types=page["type"])
        assert [b.text for b in found] == [page["text"]], page["file"]
        assert found[0].resampled_from == page["dpi"]
        assert found[0].resampled_to == 300
        with Image.open(page["path"]) as image:
            width, height = image.size
        x, y, w, h = found[0].region  # in the pixels of the page given
        assert 0 <= x and x + w <= width + 2 and 0 <= y and y + h <= height + 2
        assert w > width / 4


def test_whole_page_and_given_region(barcode_pages):
    page = barcode_pages[0]  # 200 dpi label, barcode in the middle
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert [b.text for b in scantk.read_barcodes(page["path"], "code128", region="page")] == [page["text"]]
        # The label is 100 x 50 mm: the whole of it as a region, in every unit.
        for region, kwargs in [((0, 0, 100, 50), {"legacy_region": True}), ((0, 0, 100, 50), {"unit": "mm"}),
                               ((0, 0, 100 / 25.4, 50 / 25.4), {"unit": "in"}), ((0, 0, 787, 394), {})]:
            found = scantk.read_barcodes(page["path"], ["code128"], region=region, **kwargs)
            assert [b.text for b in found] == [page["text"]], kwargs
    assert scantk.read_barcodes(page["path"], "ean13") == []


def test_regions_are_pixels_from_the_top_left_given_and_returned(barcode_pages):
    page = barcode_pages[0]
    with Image.open(page["path"]) as image:
        label = np.asarray(image.convert("L"))
    (alone,) = scantk.read_barcodes(label, dpi=200)
    assert isinstance(alone.region, scantk.Region)
    # The label pasted 130 px right and 70 px down on a larger white page:
    # the same barcode, its region moved by exactly that.
    page_pixels = np.full((label.shape[0] + 200, label.shape[1] + 300), 255, np.uint8)
    page_pixels[70:70 + label.shape[0], 130:130 + label.shape[1]] = label
    (moved,) = scantk.read_barcodes(page_pixels, dpi=200)
    assert moved.region == (alone.region.x + 130, alone.region.y + 70, alone.region.width, alone.region.height)
    # That region given back reads the barcode there, and one below it nothing.
    (again,) = scantk.read_barcodes(page_pixels, region=moved.region, dpi=200)
    assert again.text == moved.text and again.region == moved.region
    x, y, w, h = moved.region
    assert scantk.read_barcodes(page_pixels, region=(x, y + h + 20, w, 60), dpi=200) == []
    # A millimetre region from the same corner, rounded at each edge.
    mm = [v * 25.4 / 200 for v in moved.region]
    assert [b.region for b in scantk.read_barcodes(page_pixels, region=mm, unit="mm", dpi=200)] == [moved.region]


@pytest.mark.parametrize("types, expected", [
    ("CODE128", ["code128"]),
    ("code128,ean13", ["code128", "ean13"]),
    ("EAN-13, Code-128", ["ean13", "code128"]),
    (["ITF", "code39"], ["itf", "code39"]),
    ("ANY", ["ean13", "code128", "code39", "itf"]),
])
def test_types_take_the_command_line_spellings(types, expected):
    assert scantk._types(types) == [scantk._SYMBOLOGIES[t] for t in expected]


@pytest.mark.parametrize("types", ["qr", "code128,code128", "any,itf", "", "ean13,,itf", ["ean13", 5]])
def test_types_refuse_unknown_and_repeated_names(types):
    with pytest.raises((ValueError, TypeError)):
        scantk._types(types)


def test_strict_reads_alike_where_the_first_attempt_reads_and_leaves_fine_bars(barcode_pages, manifest, pages_dir):
    for page in barcode_pages[:4]:  # the reader's resolutions
        found = scantk.read_barcodes(page["path"], strict=True)
        assert found == scantk.read_barcodes(page["path"]), page["file"]
        assert [b.text for b in found] == [page["text"]], page["file"]
    fine = [m for m in manifest if m["kind"] == "fine_barcode"][0]
    path = pages_dir / fine["file"]
    assert [b.text for b in scantk.read_barcodes(path, "code39")] == [fine["text"]]
    assert scantk.read_barcodes(path, "code39", strict=True) == []


def test_numpy_input_and_errors(barcode_pages):
    page = barcode_pages[0]
    with Image.open(page["path"]) as image:
        pixels = np.asarray(image.convert("L"))
    assert [b.text for b in scantk.read_barcodes(pixels, dpi=200)] == [page["text"]]
    with pytest.raises(ValueError, match="unknown barcode type"):
        scantk.read_barcodes(pixels, types="qr", dpi=200)
    for region, kwargs in [((1, 2, 3), {}), ((5000, 0, 10, 10), {}), ((0, 0, 10.5, 10), {}), ((0, 0, 0, 10), {}),
                           ((0, 0, 10, 10), {"unit": "cm"}), ((0, 0, 0.01, 10), {"unit": "mm"})]:
        with pytest.raises(ValueError):
            scantk.read_barcodes(pixels, region=region, dpi=200, **kwargs)
    with pytest.raises(scantk.ScantkError) as error:
        scantk.read_barcodes(pixels, region=(5000, 0, 10, 10), dpi=200, legacy_region=True)
    assert error.value.status == -4 and error.value.library == "stripelon"
