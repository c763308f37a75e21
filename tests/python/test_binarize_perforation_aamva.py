"""binarize, check_perforation and parse_aamva."""

import numpy as np
import pytest
from PIL import Image

import scantk


def test_binarize_gives_a_black_and_white_array_of_the_page(samples):
    with Image.open(samples / "licence_back.png") as image:
        grey = np.asarray(image.convert("L"))
        out = scantk.binarize(image)
    assert out.shape == grey.shape and out.dtype == np.uint8
    assert set(np.unique(out)) <= {0, 255}
    # Ink stays black, paper white.
    assert (out[grey < 60] == 0).mean() > 0.95
    assert (out[grey > 220] == 255).mean() > 0.95
    assert np.array_equal(scantk.binarize(grey, dpi=200), out)
    assert np.array_equal(scantk.binarize(samples / "licence_back.png"), out)


def test_binarize_of_a_colour_array_takes_its_grey():
    page = np.full((80, 120, 3), 255, np.uint8)
    page[30:50, 40:80] = (0, 0, 0)
    out = scantk.binarize(page, dpi=300)
    assert out[40, 60] == 0 and out[5, 5] == 255


# The sample card's field, 300 dpi front of 1082 x 709 pixels: 12 mm from
# the left, 16.51 mm above the bottom, 22.5 x 5.5 mm; in pixels from the
# top-left that is x 142, y 709 - 260 = 449 (bottom edge 16.51 + 5.5 mm
# above the bottom is row 449), 266 x 65.
_SAMPLE_FIELD_PX = (142, 449, 266, 65)


@pytest.mark.parametrize("method, expected_method", [(None, 0), (1, 1), ("chars_matching", 2)])
def test_sample_card_perforation_is_authentic(samples, ocr_module, method, expected_method):
    result = scantk.check_perforation(samples / "perforation_front.png", samples / "perforation_back.png",
                                      _SAMPLE_FIELD_PX, method=method, ocr_module=ocr_module)
    assert result.front_text == ["IDX7042"] and result.back_text == ["IDX7042"]
    assert result.texts == ("IDX7042", "IDX7042")
    assert result.authentic and result.score == 1.0
    assert result.method == expected_method
    assert result.document_status == 0


def test_perforation_region_forms_agree(samples, ocr_module):
    front, back = samples / "perforation_front.png", samples / "perforation_back.png"
    px = scantk.check_perforation(front, back, _SAMPLE_FIELD_PX, ocr_module=ocr_module)
    forms = [
        ((12, 16.51, 22.5, 5.5), {"legacy_region": True}),
        ((142 * 25.4 / 300, 449 * 25.4 / 300, 266 * 25.4 / 300, 65 * 25.4 / 300), {"unit": "mm"}),
    ]
    for region, kwargs in forms:
        assert scantk.check_perforation(front, back, region, ocr_module=ocr_module, **kwargs) == px, kwargs
    with pytest.warns(DeprecationWarning, match="region_mm"):
        assert scantk.check_perforation(front, back, region_mm=(12, 16.51, 22.5, 5.5), ocr_module=ocr_module) == px


def test_generated_cards_genuine_and_forged(card_pages, ocr_module):
    for card in card_pages:
        result = scantk.check_perforation(card["front"], card["back"], card["region_mm"], legacy_region=True,
                                          ocr_module=ocr_module)
        assert result.authentic == card["authentic"], card["file"]
        if card["authentic"]:
            assert result.texts == (card["text"], card["text"])
            assert result.score == 1.0
        else:
            assert result.score < 0.5
        # The same pair as arrays of the page's resolution.
        with Image.open(card["front"]) as f, Image.open(card["back"]) as b:
            again = scantk.check_perforation(np.asarray(f), np.asarray(b), card["region_mm"], dpi=card["dpi"],
                                             legacy_region=True, ocr_module=ocr_module)
        assert again == result


def test_perforation_errors(samples, ocr_module):
    front, back = samples / "perforation_front.png", samples / "perforation_back.png"
    with pytest.raises(scantk.ScantkError) as error:  # less than a pixel wide
        scantk.check_perforation(front, back, (12, 16.51, 0.01, 5), legacy_region=True, ocr_module=ocr_module)
    assert error.value.status == -3 and error.value.library == "sievra"
    with pytest.raises(scantk.ScantkError) as error:
        scantk.check_perforation(front, back, _SAMPLE_FIELD_PX, method=7, ocr_module=ocr_module)
    assert error.value.status == -13
    with pytest.raises(ValueError, match="OCR engine"):
        scantk.check_perforation(front, back, _SAMPLE_FIELD_PX, ocr_module="/no/such/engine.so")
    for region in [(12, 16.51), (12, 16.51, 22.5, 5.5), (142, 449, 0, 65)]:  # pixels are whole numbers
        with pytest.raises(ValueError):
            scantk.check_perforation(front, back, region, ocr_module=ocr_module)
    small = np.full((100, 100), 255, np.uint8)
    with pytest.raises(scantk.ScantkError) as error:  # 150 dpi: not a scanner resolution of the reader
        scantk.check_perforation(small, small, (10, 10, 50, 50), dpi=150, ocr_module=ocr_module)
    assert error.value.status == -2


def test_parse_aamva_of_the_sample_payload(samples):
    data = scantk.read_pdf417(samples / "licence_back.png").data
    licence = scantk.parse_aamva(data)
    assert licence.is_aamva and licence.raw == data and licence.text == data.decode("latin-1")
    assert licence.header["version"] == 9 and licence.header["issuer"] == "636000"
    assert [s["type"] for s in licence.subfiles] == ["DL", "ZV"]
    dl = licence.subfiles[0]
    assert dl["found_at"] == dl["offset"] == 41
    assert dl["elements"][0] == {"id": "DAQ", "name": "Customer ID number", "raw": "A74999074", "value": "A74999074"}
    assert licence.fields["licence_number"] == "A74999074"
    assert scantk.parse_aamva(data.decode("latin-1")).fields == licence.fields


def test_parse_aamva_reports_faults_and_non_aamva_text():
    faulty = b"@\n\x1e\rANSI 636000100001DL00440020DLDAQX1\nDBB13131990\nDZZ1\r"
    licence = scantk.parse_aamva(faulty)
    kinds = {f.kind for f in licence.findings}
    assert {"bad_offset", "bad_date", "unknown_element", "missing_element"} <= kinds
    assert licence.fields["licence_number"] == "X1"
    assert "date_of_birth" not in licence.fields
    plain = scantk.parse_aamva(b"just some text")
    assert not plain.is_aamva and plain.raw == b"just some text"
    assert plain.fields is None and plain.header is None and plain.findings == []
    with pytest.raises(TypeError):
        scantk.parse_aamva(42)
