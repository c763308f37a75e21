"""scantk: read identity documents from scanner images.

Functions:
    read_pdf417(image, dpi=None, strict=False) -> Pdf417Result
    read_barcodes(image, types="any", region=None, dpi=None, strict=False) -> list[Barcode]
    binarize(image, dpi=None) -> numpy.ndarray
    check_perforation(front, back, region_mm, method=None, ocr_module=None) -> PerforationResult
    parse_aamva(data) -> Licence

An image is a numpy array (H x W uint8 grey, or H x W x 3 uint8 colour in
BGR order as OpenCV gives it; pass channel_order="rgb" for RGB), a PIL
image, a path, or the bytes of an image file (BMP, PNG, JPEG, TIFF). The
resolution is the file's when it records one, else ``dpi``; without
either a ValueError asks for ``dpi``.

Every call releases the GIL while a library works, so threads read pages
in parallel. A library's failure code raises ScantkError, which carries
the status, its meaning and the library.
"""

from __future__ import annotations

import datetime
import os
import warnings
from dataclasses import dataclass, field
from typing import Any, Dict, List, Optional, Sequence, Tuple, Union

from . import _scantk
from ._errors import ScantkError

__all__ = [
    "Barcode",
    "Finding",
    "Licence",
    "Pdf417Result",
    "PerforationResult",
    "ResampledWarning",
    "ScantkError",
    "binarize",
    "check_perforation",
    "parse_aamva",
    "read_barcodes",
    "read_pdf417",
]

Image = Any  # numpy.ndarray, PIL.Image.Image, str, os.PathLike or bytes

_SYMBOLOGIES = {"itf": 50, "code39": 51, "code128": 52, "ean13": 53}
_METHODS = {"holes_area": 0, "holes_recognition": 1, "chars_matching": 2}


class ResampledWarning(UserWarning):
    """A page was resampled to a resolution the barcode reader reads."""


@dataclass(frozen=True)
class Finding:
    """A problem found in a licence payload, or by a check of its fields.

    kind is "bad_header", "bad_offset", "bad_length", "no_type_prefix",
    "separators", "unknown_element", "missing_element", "bad_date" or
    "bad_value" for the payload's findings; "expired", "birth_after_issue",
    "issue_after_expiry", "implausible_age", "jurisdiction_mismatch" or
    "id_number_format" for the checks. element names the data element or
    subfile concerned ("" when none); severity is "error" or "warning".
    """

    kind: str
    element: str
    message: str
    severity: str = "warning"


@dataclass(frozen=True)
class Licence:
    """A parsed AAMVA DL/ID payload.

    is_aamva is False for a payload without the AAMVA header; raw always
    holds the bytes. header is a dict (file_type, issuer, version,
    jurisdiction_version, entries and the separators) or None; subfiles a
    list of dicts (type, offset, length, found_at, elements: dicts of id,
    name, raw, value); fields the holder's typed fields (dates ISO 8601,
    height and weight as {"value", "unit"}) or None.
    """

    is_aamva: bool
    raw: bytes
    header: Optional[Dict[str, Any]]
    subfiles: List[Dict[str, Any]]
    fields: Optional[Dict[str, Any]]
    findings: List[Finding]
    failure: str = ""
    checks: List[Finding] = field(default_factory=list)

    @property
    def text(self) -> str:
        """The payload decoded as Latin-1."""
        return self.raw.decode("latin-1")


@dataclass(frozen=True)
class Pdf417Result:
    """The PDF417 symbol of a page.

    data is the decoded bytes and text the same decoded as Latin-1;
    corrected counts the codewords error correction repaired; status is 0
    (failures raise ScantkError). fields and findings are those of the
    AAMVA payload, fields None when the payload is not AAMVA.

    What the symbol says about its data, never part of it: macro is None,
    or for one segment of a Macro PDF417 file a dict of segment_index
    (from 0), segment_count, file_id, last_segment, file_name, time_stamp,
    sender, addressee, file_size, checksum (None where the symbol has none)
    and truncated; eci lists each ECI as {"eci": number, "offset": the
    byte of data it applies from}; reader_init is True for a reader
    initialisation symbol.
    """

    data: bytes
    corrected: int
    status: int
    fields: Optional[Dict[str, Any]]
    findings: List[Finding]
    macro: Optional[Dict[str, Any]] = None
    eci: List[Dict[str, int]] = field(default_factory=list)
    reader_init: bool = False

    @property
    def text(self) -> str:
        """The data decoded as Latin-1."""
        return self.data.decode("latin-1")


@dataclass(frozen=True)
class Barcode:
    """One barcode read.

    type is "ean13", "itf", "code39" or "code128". region is (x, y,
    width, height) in pixels of the image given, y counted from the top
    row. direction is 1 (read left to right) or 2 (right to left) for the
    first barcode of a symbology's reading, None for the others (the
    reader reports one direction per reading). resampled_from and
    resampled_to give the resolutions when the page had to be resampled.
    """

    text: str
    type: str
    region: Tuple[int, int, int, int]
    direction: Optional[int]
    resampled_from: Optional[int] = None
    resampled_to: Optional[int] = None


@dataclass(frozen=True)
class PerforationResult:
    """The judged perforated field of a document.

    front_text and back_text are the lines the OCR engine read on each
    side; authentic is the verdict and score the share of characters
    judged genuine (0 to 1); method is the method used (0 holes of the
    glyph grid, 1 holes found by correlation, 2 front/back agreement);
    document_status is 0, or -5 when the scans show no reference pattern
    (the front/back agreement is then the default method).
    """

    front_text: List[str]
    back_text: List[str]
    authentic: bool
    score: float
    method: int
    document_status: int = 0
    texts: Tuple[str, str] = field(init=False)

    def __post_init__(self) -> None:
        object.__setattr__(self, "texts", ("\n".join(self.front_text), "\n".join(self.back_text)))


def _dpi_arg(dpi: Optional[int]) -> int:
    """The dpi argument as the compiled module takes it (0 = not given)."""
    if dpi is None:
        return 0
    if isinstance(dpi, bool) or not isinstance(dpi, (int, float)) or dpi != dpi:
        raise TypeError(f"dpi must be a number, not {dpi!r}")
    value = int(round(dpi))
    if value < 1:
        raise ValueError(f"dpi must be positive, not {dpi!r}")
    return value


def _pil_page(image: Any, dpi: int) -> Any:
    """The page of a PIL image: grey modes as grey, the others as RGB; the image's dpi first."""
    import numpy as np

    file_dpi = image.info.get("dpi")
    if file_dpi:
        try:
            dpi = int(round(float(file_dpi[1])))
        except (TypeError, ValueError, IndexError):
            pass
    if image.mode in ("L", "1", "P", "I", "I;16", "F", "LA"):
        pixels = np.asarray(image.convert("L"), dtype=np.uint8)
    else:
        pixels = np.asarray(image.convert("RGB"), dtype=np.uint8)
    return _scantk.page_from_array(np.ascontiguousarray(pixels), dpi, pixels.ndim == 3)


def _page(image: Image, dpi: Optional[int] = None, channel_order: str = "bgr") -> Any:
    """The library page of any accepted image form."""
    if channel_order not in ("bgr", "rgb"):
        raise ValueError(f'channel_order must be "bgr" or "rgb", not {channel_order!r}')
    d = _dpi_arg(dpi)
    if isinstance(image, _scantk.Page):
        return image
    if isinstance(image, (bytes, bytearray, memoryview)):
        return _scantk.page_from_bytes(bytes(image), d)
    if isinstance(image, (str, os.PathLike)):
        return _scantk.page_from_file(os.fspath(image), d)
    if hasattr(image, "__array_interface__") and hasattr(image, "dtype"):
        import numpy as np

        if image.dtype != np.uint8:
            raise TypeError(f"image arrays must be of dtype uint8, not {image.dtype}")
        return _scantk.page_from_array(image, d, channel_order == "rgb")
    if hasattr(image, "info") and hasattr(image, "convert") and hasattr(image, "mode"):
        return _pil_page(image, d)
    raise TypeError(
        "image must be a numpy array, a PIL image, a path or the bytes of an image file, "
        f"not {type(image).__name__}"
    )


def _licence(raw: Dict[str, Any]) -> Licence:
    """The Licence of the compiled module's dict."""
    return Licence(
        is_aamva=raw["is_aamva"],
        raw=raw["raw"],
        header=raw["header"],
        subfiles=raw["subfiles"],
        fields=raw["fields"],
        findings=[Finding(**f) for f in raw["findings"]],
        failure=raw.get("failure", ""),
        checks=[Finding(**f) for f in raw.get("checks", [])],
    )


def parse_aamva(data: Union[bytes, bytearray, memoryview, str],
                today: Union[None, str, "datetime.date"] = None) -> Licence:
    """Parses the payload of a licence's PDF417 symbol (AAMVA DL/ID, versions 1 to 11).

    data is bytes (a str is taken as Latin-1). A faulty payload is parsed as
    far as it can be and its problems listed in .findings; what the checks
    of its fields find (expiry, age and date order, the issuer's formats)
    is in .checks, checked on today (a datetime.date or "YYYY-MM-DD";
    None for the clock's date). fields["valid"] is False when a finding or
    check is an error. A payload that is not AAMVA comes back with is_aamva
    False and the bytes in .raw; one that is but gives no field says why
    in .failure. The dicts hold the keys of `scantk aamva --json`.
    """
    if isinstance(data, str):
        data = data.encode("latin-1")
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError(f"data must be bytes, not {type(data).__name__}")
    if today is not None and not isinstance(today, str):
        today = f"{today.year:04d}-{today.month:02d}-{today.day:02d}"
    return _licence(_scantk.parse_aamva(bytes(data), today or ""))


def read_pdf417(image: Image, dpi: Optional[int] = None, strict: bool = False,
                channel_order: str = "bgr") -> Pdf417Result:
    """Finds and decodes the PDF417 symbol of a licence or ID card back.

    strict=True takes the reader's first attempt only (no second chance on
    a failed page). The AAMVA fields of the payload come with the result.
    Raises ScantkError (library "lattix") when no symbol is decoded.
    """
    raw = _scantk.read_pdf417(_page(image, dpi, channel_order), bool(strict))
    licence = _licence(_scantk.parse_aamva(raw["data"]))
    return Pdf417Result(
        data=raw["data"],
        corrected=raw["corrected"],
        status=raw["status"],
        fields=licence.fields if licence.is_aamva else None,
        findings=licence.findings,
        macro=raw["macro"],
        eci=raw["eci"],
        reader_init=raw["reader_init"],
    )


def _area(region: Any, unit: str) -> Any:
    """The BarcodeArea of read_barcodes' region and unit arguments."""
    area = _scantk.BarcodeArea()
    if unit not in ("mm", "in"):
        raise ValueError(f'unit must be "mm" or "in", not {unit!r}')
    if region is None:
        area.kind = _scantk.BarcodeArea.Kind.AUTOMATIC
    elif isinstance(region, str) and region == "page":
        area.kind = _scantk.BarcodeArea.Kind.WHOLE_PAGE
    else:
        values = [int(v) for v in region]
        if len(values) != 4:
            raise ValueError("region must be None, \"page\" or (x, y, width, height)")
        if values == [0, 0, 0, 0] or values == [-1, -1, -1, -1]:
            raise ValueError('region (0, 0, 0, 0) or (-1, -1, -1, -1): say None or "page"')
        area.kind = _scantk.BarcodeArea.Kind.GIVEN
        area.region = values
        area.inches = unit == "in"
    return area


def _types(types: Union[str, Sequence[str]]) -> List[int]:
    """The reader's symbology codes of read_barcodes' types argument."""
    names = [types] if isinstance(types, str) else list(types)
    if names == ["any"]:
        names = ["ean13", "itf", "code39", "code128"]
    codes = []
    for name in names:
        if name not in _SYMBOLOGIES:
            raise ValueError(f'unknown barcode type {name!r}: "any", "ean13", "itf", "code39" or "code128"')
        codes.append(_SYMBOLOGIES[name])
    return codes


def read_barcodes(image: Image, types: Union[str, Sequence[str]] = "any", region: Any = None,
                  dpi: Optional[int] = None, unit: str = "mm",
                  channel_order: str = "bgr", strict: bool = False) -> List[Barcode]:
    """Reads EAN-13, Interleaved 2 of 5, Code 39 and Code 128 barcodes.

    types is "any", one of "ean13", "itf", "code39", "code128", or a list of
    them. region None lets the reader find the barcode regions itself,
    "page" reads the whole page (at most 2048 x 256 pixels from the bottom
    left), and (x, y, width, height) in whole millimetres (unit="in" for
    inches) is a region as the reader takes it: x from the right edge of
    the page to the region's right edge, y from the bottom edge.

    The reader reads pages of 100, 200 and 300 dpi; others (150, 600 dpi)
    are resampled to 300 dpi, with a ResampledWarning, and the
    regions are given back in the pixels of the image passed.
    strict=True takes the reader's first attempt only, for every symbology
    (no second chance on pages where nothing reads, such as bars of about
    one pixel).
    Returns an empty list when nothing is read.
    """
    found = _scantk.read_barcodes(_page(image, dpi, channel_order), _types(types), _area(region, unit),
                                  bool(strict))
    if found and found[0]["resampled_from"] is not None:
        warnings.warn(
            f"page of {found[0]['resampled_from']} dpi resampled to {found[0]['resampled_to']} dpi "
            "for the barcode reader (it reads 100, 200 and 300 dpi)",
            ResampledWarning, stacklevel=2)
    return [Barcode(**b) for b in found]


def binarize(image: Image, dpi: Optional[int] = None, channel_order: str = "bgr") -> Any:
    """The page turned black and white: an H x W uint8 numpy array, 255 white and 0 black.

    Colour pages are turned grey first. The resolution does not change the
    result, but an image without one still needs dpi, as everywhere.
    """
    return _scantk.binarize(_page(image, dpi, channel_order))


def check_perforation(front: Image, back: Image, region_mm: Sequence[float], method: Union[int, str, None] = None,
                      ocr_module: Union[str, os.PathLike, None] = None, dpi: Optional[int] = None,
                      channel_order: str = "bgr") -> PerforationResult:
    """Validates the micro-perforated text of a document from its front and back scans.

    region_mm is the field on the front, (x, y, width, height) in
    millimetres, x from the left edge and y from the bottom edge. method is
    None (the document's default), 0/"holes_area", 1/"holes_recognition"
    or 2/"chars_matching". ocr_module is the path of the OCR engine library
    (default: the reference engine libperfocr.so installed with scantk).
    Scans must be of 200 or 300 dpi. Raises ScantkError (library "sievra")
    on a failure code.
    """
    region = [float(v) for v in region_mm]
    if len(region) != 4:
        raise ValueError("region_mm must be (x, y, width, height) in millimetres")
    if method is None:
        code = -1
    elif isinstance(method, str):
        if method not in _METHODS:
            raise ValueError(f"unknown method {method!r}: {', '.join(_METHODS)}")
        code = _METHODS[method]
    else:
        code = int(method)
    engine = "" if ocr_module is None else os.fspath(ocr_module)
    raw = _scantk.check_perforation(_page(front, dpi, channel_order), _page(back, dpi, channel_order),
                                    region, code, engine)
    return PerforationResult(**raw)
