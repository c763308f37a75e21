"""read_pdf417 on the bundled sample and generated licence backs, in every image form."""

import io

import numpy as np
import pytest
from PIL import Image

import scantk


def test_sample_licence_back_gives_bytes_text_and_fields(samples):
    result = scantk.read_pdf417(samples / "licence_back.png")
    assert result.status == 0
    assert result.data.startswith(b"@\n\x1e\rANSI 636000090002DL")
    assert result.text == result.data.decode("latin-1")
    assert result.corrected >= 0
    assert result.fields["licence_number"] == "A74999074"
    assert result.fields["family_name"] == "WILSON"
    assert result.fields["date_of_birth"] == "1951-11-23"
    assert result.fields["height"] == {"value": 64, "unit": "in"}
    # No fault of the payload; its address lies outside its issuer's state
    # (and once the clock has passed its expiry date, it has expired).
    assert [f for f in result.findings if f.category == "payload"] == []
    assert ("jurisdiction_mismatch", "warning", "check", "DAJ") in [
        (f.kind, f.severity, f.category, f.element) for f in result.findings]
    assert result.failure == ""
    assert result.fields["valid"] == all(f.severity != "error" for f in result.findings)


def test_symbol_information_comes_beside_the_data(pages_dir, licence_pages):
    plain = scantk.read_pdf417(licence_pages[0][0])
    assert (plain.macro, plain.eci, plain.eci_truncated, plain.reader_init) == (None, [], False, False)

    segment = scantk.read_pdf417(pages_dir / "macro_eci.png")
    assert segment.data == "na\u00efve".encode("utf-8")
    assert segment.macro == {"segment_index": 1, "segment_count": 3, "file_id": "123", "last_segment": False,
                             "file_name": None, "time_stamp": None, "sender": None, "addressee": None,
                             "file_size": None, "checksum": None, "truncated": False}
    assert segment.eci == [{"eci": 26, "offset": 0}] and not segment.eci_truncated
    assert segment.fields is None and segment.findings == []  # not a licence payload

    many = scantk.read_pdf417(pages_dir / "seventeen_ecis.png")
    assert many.data == b"ABCDEFGHIJKLMNOPQ"
    assert many.eci == [{"eci": 3 if k % 2 == 0 else 4, "offset": k} for k in range(16)]
    assert many.eci_truncated


def test_generated_pages_decode_to_their_payloads(licence_pages):
    for path, data in licence_pages:
        result = scantk.read_pdf417(path)
        assert result.data == data, path.name
        assert result.fields is not None and result.fields["licence_number"] == data.split(b"DAQ")[1].split(b"\n")[0].decode()


def test_numpy_pil_path_and_bytes_inputs_agree(licence_pages):
    path, data = licence_pages[1]
    with Image.open(path) as image:
        image.load()
        dpi = round(image.info["dpi"][1])
        grey = np.asarray(image.convert("L"))
        rgb = np.asarray(image.convert("RGB"))
        inputs = [
            ("path", path, {}),
            ("str path", str(path), {}),
            ("bytes", path.read_bytes(), {}),
            ("PIL", image, {}),
            ("grey array", grey, {"dpi": dpi}),
            ("BGR array", np.ascontiguousarray(rgb[:, :, ::-1]), {"dpi": dpi}),
            ("RGB array", rgb, {"dpi": dpi, "channel_order": "rgb"}),
            ("strided array", np.asfortranarray(grey), {"dpi": dpi}),
        ]
        for name, image_input, kwargs in inputs:
            assert scantk.read_pdf417(image_input, **kwargs).data == data, name


def test_strict_reading_gives_the_same_bytes_on_clean_pages(licence_pages):
    path, data = licence_pages[0]
    assert scantk.read_pdf417(path, strict=True).data == data


def test_a_page_without_symbol_gives_none_or_on_request_the_reason():
    blank = np.full((600, 900), 255, np.uint8)
    assert scantk.read_pdf417(blank, dpi=300) is None
    with pytest.raises(scantk.NotFoundError) as error:
        scantk.read_pdf417(blank, dpi=300, raise_if_missing=True)
    assert isinstance(error.value, scantk.ScantkError)
    assert error.value.status == -30
    assert error.value.library == "lattix"
    assert "no PDF417 symbol" in error.value.meaning
    assert "-30" in str(error.value)


def test_resolution_is_dpi_else_the_files_else_300_with_a_note(licence_pages):
    path, data = licence_pages[0]  # a 200 dpi page
    with Image.open(path) as image:
        image.load()
        buffer = io.BytesIO()
        image.save(buffer, format="PNG")  # Pillow writes no pHYs without dpi=
        unrecorded = buffer.getvalue()
        buffer = io.BytesIO()
        image.save(buffer, format="PNG", dpi=(72, 72))  # a scan that says the wrong resolution
        mislabelled = buffer.getvalue()
        grey = np.asarray(image.convert("L"))
        pil_mislabelled = Image.open(io.BytesIO(mislabelled))
        pil_mislabelled.load()
    note = "no resolution recorded: read at 300 dpi (give dpi= if the scan has another)"
    for image in (unrecorded, grey):
        result = scantk.read_pdf417(image)
        assert result is not None and result.data == data
        assert result.notes == (note,)
    for image in (unrecorded, mislabelled, grey, pil_mislabelled):
        result = scantk.read_pdf417(image, dpi=200)
        assert result.data == data and result.notes == ()
    assert scantk.read_pdf417(path).notes == ()


@pytest.mark.parametrize(
    "image, kwargs, error",
    [
        (np.zeros((50, 50), np.float32), {"dpi": 300}, TypeError),
        (np.zeros((50, 50, 2), np.uint8), {"dpi": 300}, ValueError),
        (np.zeros((0, 50), np.uint8), {"dpi": 300}, ValueError),
        (np.zeros((50, 50), np.uint8), {"dpi": -5}, ValueError),
        (np.zeros((50, 50), np.uint8), {"dpi": 300, "channel_order": "xyz"}, ValueError),
        (12345, {}, TypeError),
        ("/no/such/page.png", {}, FileNotFoundError),
        ("/", {}, IsADirectoryError),
        (np.zeros((50, 50), np.uint8), {"page": 2}, ValueError),
        (b"not an image at all", {"dpi": 300}, ValueError),
        (b"", {"dpi": 300}, ValueError),
    ],
)
def test_bad_images_raise_clear_errors(image, kwargs, error):
    with pytest.raises(error):
        scantk.read_pdf417(image, **kwargs)
