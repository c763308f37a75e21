"""scantk.read_mrz on pages drawn here with the OCR-B typeface (Pillow
finds Debian's fonts-ocr-b among the system fonts): the zone's lines,
fields, checks, confidences and region; None for a page without a zone;
the reader's refusal as ScantkError."""

import numpy as np
import pytest
from PIL import Image, ImageDraw, ImageFont

import scantk

TD3 = ("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<", "L898902C36UTO7408122F1204159ZE184226B<<<<<10")
DPI = 300


def zone_page(lines, turns=0):
    """A white passport-sized page with the zone printed at 2.54 mm a character, turned `turns` quarter turns."""
    mm = DPI / 25.4
    try:
        font = ImageFont.truetype("OCRB.otf", round(2.54 / 0.723 * mm))
    except OSError:
        pytest.skip("the OCR-B typeface (fonts-ocr-b) is not installed")
    page = Image.new("L", (round(150 * mm), round(110 * mm)), 245)
    draw = ImageDraw.Draw(page)
    for row, line in enumerate(lines):
        for i, c in enumerate(line):
            draw.text((round((18 + 2.54 * i) * mm), round((80 + 4.23 * row) * mm)), c, font=font, fill=20, anchor="ls")
    return np.ascontiguousarray(np.rot90(np.asarray(page), turns))


@pytest.mark.parametrize("turns", [0, 1])
def test_reads_the_specimen_passport(turns):
    pixels = zone_page(TD3, turns)
    r = scantk.read_mrz(pixels, dpi=DPI)
    assert r is not None
    assert (r.format, r.valid, r.lines) == ("TD3", True, list(TD3))
    assert r.fields["primary_identifier"] == "ERIKSSON"
    assert r.fields["secondary_identifier"] == "ANNA MARIA"
    assert (r.fields["birth_date"], r.fields["expiry_date"], r.fields["sex"]) == ("1974-08-12", "2012-04-15", "F")
    assert [c["name"] for c in r.checks if c["passed"]] == [
        "document_number", "birth_date", "expiry_date", "optional_data", "composite"]
    assert [len(line) for line in r.confidences] == [44, 44]
    assert 0 < r.confidence <= 1 and all(0 <= v <= 1 for line in r.confidences for v in line)
    assert r.characters[1][0].value == "L" and len(r.characters[1][0].alternatives) == 3
    # The zone lies inside the image, across it for an upright page and down it for a turned one.
    x, y, w, h = r.region
    assert 0 <= x and 0 <= y and x + w <= pixels.shape[1] and y + h <= pixels.shape[0]
    assert (w > h) == (turns == 0)
    assert r.angle == pytest.approx(90.0 * turns, abs=1.0)


def test_page_without_a_zone():
    blank = np.full((600, 900), 250, np.uint8)
    assert scantk.read_mrz(blank, dpi=DPI) is None
    with pytest.raises(scantk.NotFoundError) as caught:
        scantk.read_mrz(blank, dpi=DPI, raise_if_missing=True)
    assert caught.value.library == "mrz"


def test_refused_resolution():
    with pytest.raises(scantk.ScantkError) as caught:
        scantk.read_mrz(np.full((60, 80), 250, np.uint8), dpi=50)
    assert (caught.value.library, caught.value.status) == ("mrz", -5)
