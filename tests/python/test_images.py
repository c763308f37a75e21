"""The images users have, through the package: WebP, GIF, CMYK JPEG, EXIF
orientation and multi-page TIFF, each with its note; resolutions that may
be wrong, names that are not UTF-8; the package version."""

import io
import os
import re

import pytest
from PIL import Image

import scantk
from scantk import _scantk


@pytest.fixture(scope="module")
def label(barcode_pages):
    """The 200 dpi Code 128 label as a grey PIL image, with its text and the region read on it."""
    page = barcode_pages[0]
    with Image.open(page["path"]) as image:
        grey = image.convert("L")
    (found,) = scantk.read_barcodes(grey, dpi=200)
    return grey, page["text"], found.region


def _saved(image, **kwargs):
    buffer = io.BytesIO()
    image.save(buffer, **kwargs)
    return buffer.getvalue()


def test_webp_gif_and_cmyk_jpeg_read_like_the_png(label):
    grey, text, region = label
    files = {
        "webp": _saved(grey.convert("RGB"), format="WEBP", lossless=True),
        "gif": _saved(grey, format="GIF"),
        "cmyk jpeg": _saved(grey.convert("CMYK"), format="JPEG", quality=95, dpi=(200, 200)),
    }
    for kind, data in files.items():
        found = scantk.read_barcodes(data, dpi=200)
        assert [b.text for b in found] == [text], kind
        assert all(abs(a - b) <= 2 for a, b in zip(found[0].region, region)), (kind, found[0].region, region)


def test_exif_orientation_is_applied_with_a_note_and_can_be_turned_off(label, tmp_path):
    grey, text, region = label
    # Stored turned a quarter anticlockwise, recorded as orientation 6
    # (turn clockwise to show): shown, it is the upright label again.
    exif = Image.Exif()
    exif[0x0112] = 6
    path = tmp_path / "sideways.jpg"
    grey.transpose(Image.Transpose.ROTATE_90).save(path, quality=95, dpi=(200, 200), exif=exif.tobytes())
    found = scantk.read_barcodes(path)
    assert [b.text for b in found] == [text]
    assert all(abs(a - b) <= 3 for a, b in zip(found[0].region, region)), (found[0].region, region)
    assert any("EXIF orientation 6" in note for note in found.notes)
    upright = _scantk.page_from_file(str(path), 0, 1, True)
    stored = _scantk.page_from_file(str(path), 0, 1, False)
    assert (upright.width, upright.height) == grey.size
    assert (stored.width, stored.height) == grey.size[::-1]
    assert stored.notes == []
    assert scantk.read_barcodes(path, exif_orientation=False).notes == ()


def test_every_page_of_a_tiff_reads_by_its_number(label, tmp_path):
    grey, text, _ = label
    path = tmp_path / "pages.tif"
    blank = Image.new("L", grey.size, 255)
    blank.save(path, save_all=True, append_images=[grey, blank], dpi=(200, 200))
    first = scantk.read_barcodes(path)
    assert first == [] and first.notes == ("page 1 of 3 (page= reads another)",)
    second = scantk.read_barcodes(path, page=2)
    assert [b.text for b in second] == [text] and second.notes == ("page 2 of 3 (page= reads another)",)
    with pytest.raises(ValueError, match="3 pages"):
        scantk.read_barcodes(path, page=4)
    with pytest.raises(ValueError, match="page"):
        scantk.read_barcodes(path, page=0)


def test_version_is_the_projects():
    with open(os.path.join(os.environ["SCANTK_SOURCE_DIR"], "CMakeLists.txt"), encoding="utf-8") as f:
        project = re.search(r"project\(scantk VERSION ([0-9.]+)", f.read()).group(1)
    assert scantk.__version__ == project


def test_a_low_recorded_resolution_is_noted_as_maybe_wrong(label):
    grey, text, _ = label
    mislabelled = _saved(grey, format="PNG", dpi=(72, 72))
    with pytest.warns(scantk.ResampledWarning):
        found = scantk.read_barcodes(mislabelled)
    assert "the file records 72 dpi, which may be wrong: give the scan's resolution with dpi=" in found.notes
    again = scantk.read_barcodes(mislabelled, dpi=200)
    assert [b.text for b in again] == [text] and again.notes == ()


def test_names_that_are_not_utf8_open_and_are_named_in_errors(label, tmp_path):
    grey, text, _ = label
    good = os.fsencode(str(tmp_path)) + b"/label\xff.png"
    with open(good, "wb") as f:
        f.write(_saved(grey, format="PNG", dpi=(200, 200)))
    assert [b.text for b in scantk.read_barcodes(os.fsdecode(good))] == [text]
    junk = os.fsencode(str(tmp_path)) + b"/junk\xfe.png"
    with open(junk, "wb") as f:
        f.write(b"not an image")
    with pytest.raises(ValueError) as error:
        scantk.read_barcodes(os.fsdecode(junk))
    assert os.fsdecode(junk) in str(error.value)
    with pytest.raises(FileNotFoundError) as missing:
        scantk.read_barcodes(os.fsdecode(junk) + "x")
    assert missing.value.filename == os.fsdecode(junk) + "x"
