"""Pages: a page of each depth read back as 8-bit grey or BGR; the resolution a page is read at."""

import struct

import numpy as np
import pytest

from scantk import _scantk


def _bmp(values, depth):
    """A bottom-up BMP file of `values` (H x W, or H x W x 3/4 for 24/32 bits)
    with the grey ramp of its depth as palette."""
    h, w = values.shape[:2]
    stride = (w * depth + 31) // 32 * 4
    rows = bytearray()
    for y in range(h - 1, -1, -1):
        row = values[y]
        if depth == 1:
            packed = np.packbits(row.astype(np.uint8)).tobytes()
        elif depth == 4:
            padded = np.append(row, 0) if w % 2 else row
            packed = bytes(int(padded[i]) << 4 | int(padded[i + 1]) for i in range(0, len(padded), 2))
        else:
            packed = row.astype(np.uint8).tobytes()
        rows += packed + bytes(stride - len(packed))
    step = {1: 255, 4: 17, 8: 1}.get(depth)
    palette = b"".join(bytes((n * step, n * step, n * step, 0)) for n in range(1 << depth)) if step else b""
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, depth, 0, len(rows), 11811, 11811, 0, 0)
    return struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset) + info + palette + bytes(rows)


@pytest.mark.parametrize("depth", [1, 4, 8, 24, 32])
def test_pixels_are_the_page_on_the_full_grey_scale(depth):
    rng = np.random.default_rng(depth)
    h, w = 5, 13
    if depth in (1, 4, 8):
        values = rng.integers(0, 1 << depth, size=(h, w))
        expected = values * {1: 255, 4: 17, 8: 1}[depth]
    else:
        values = rng.integers(0, 256, size=(h, w, depth // 8))
        bgr = values[:, :, :3]
        expected = bgr if depth == 24 else bgr.sum(axis=2) // 3  # 32 bits read as their grey
    page = _scantk.page_from_bytes(_bmp(values, depth), 0, 1, True)
    assert page.depth == depth
    assert np.array_equal(page.pixels(), expected.astype(np.uint8))


def test_dpi_overrides_the_recorded_resolution_and_a_missing_one_is_300_with_a_note():
    recorded = _bmp(np.zeros((4, 4)), 8)  # records 11811 px/m (300 dpi)
    assert _scantk.page_from_bytes(recorded, 0, 1, True).dpi == 300
    assert _scantk.page_from_bytes(recorded, 0, 1, True).notes == []
    overridden = _scantk.page_from_bytes(recorded, 72, 1, True)
    assert overridden.dpi == 72 and overridden.x_ppm == overridden.y_ppm == 2835
    assert overridden.notes == []
    unrecorded = bytearray(recorded)
    unrecorded[38:46] = bytes(8)  # no pixels per metre
    for page in (_scantk.page_from_bytes(bytes(unrecorded), 0, 1, True),
                 _scantk.page_from_array(np.zeros((4, 4), np.uint8), 0, False)):
        assert page.dpi == 300
        assert page.notes == ["no resolution recorded: read at 300 dpi (give dpi= if the scan has another)"]
    assert _scantk.page_from_bytes(bytes(unrecorded), 150, 1, True).dpi == 150
