"""scantk: read identity documents from scanner images.

Functions:
    read_pdf417(image, dpi=None, strict=False) -> Pdf417Result or None
    read_barcodes(image, types="any", region=None, dpi=None, strict=False) -> Barcodes (a list of Barcode)
    binarize(image, dpi=None) -> numpy.ndarray
    check_perforation(front, back, region, method=None, ocr_module=None) -> PerforationResult
    parse_aamva(data) -> Licence
    read_mrz(image, dpi=None) -> MrzResult or None

An image is a numpy array (H x W uint8 grey, or H x W x 3 uint8 colour in
BGR order as OpenCV gives it; pass channel_order="rgb" for RGB), a PIL
image, a path, or the bytes of an image file (BMP, PNG, JPEG, TIFF, WebP,
GIF). Files are read as they are shown: turned upright by their EXIF
orientation (exif_orientation=False reads the stored pixels), page 1 of a
multi-page TIFF unless page= names another (its thumbnails are no
pages); arrays and PIL images are read as their pixels stand. The
resolution is ``dpi`` when given (it overrides what a file records), else
the file's or PIL image's, else 300 dpi, which the result's notes then
say.

Regions, given and returned, are (x, y, width, height) in pixels of the
image as shown: x from the left edge to the right, y from the top edge
downwards; unit="mm" or "in" gives the same rectangle from the same corner
in millimetres or inches. The scantk tool's --region and JSON use the same.

A path that is not a readable file raises OSError (FileNotFoundError,
IsADirectoryError, PermissionError); a file that is no image read here,
ValueError. Every call releases the GIL while a library works, so threads
read pages in parallel. A library's failure code raises ScantkError, which
carries the status, its meaning and the library; finding nothing is not a
failure (read_pdf417 gives None, read_barcodes an empty list).
"""

from __future__ import annotations

import datetime
import os
import warnings
from dataclasses import dataclass, field
from typing import TYPE_CHECKING, Any, Dict, List, NamedTuple, Optional, Sequence, Tuple, Union

from . import _scantk
from ._errors import NotFoundError, ScantkError

if TYPE_CHECKING:
    import numpy
    import PIL.Image

__version__: str = _scantk.__version__

__all__ = [
    "Barcode",
    "Barcodes",
    "Finding",
    "Image",
    "Licence",
    "MrzCharacter",
    "MrzResult",
    "NotFoundError",
    "Pdf417Result",
    "PerforationResult",
    "Region",
    "ResampledWarning",
    "ScantkError",
    "binarize",
    "check_perforation",
    "parse_aamva",
    "read_barcodes",
    "read_mrz",
    "read_pdf417",
]

Image = Union["numpy.ndarray", "PIL.Image.Image", str, "os.PathLike[str]", bytes, bytearray, memoryview]
"""What every function takes as a page: a uint8 array, a PIL image, a path, or an image file's bytes."""

# In the order "any" reads them, as the scantk tool does.
_SYMBOLOGIES = {"ean13": 53, "code128": 52, "code39": 51, "itf": 50}
_UNITS = ("px", "mm", "in")
# Lattix's codes for a page where no symbol was found or read (-1 to
# -30); those below are errors of the input or the library.
_LATTIX_NOTHING_READ = range(-30, 0)
_METHODS = {"holes_area": 0, "holes_recognition": 1, "chars_matching": 2}


class ResampledWarning(UserWarning):
    """A page was resampled to a resolution the barcode reader reads."""


@dataclass(frozen=True)
class Finding:
    """A problem found in a licence payload, or by a check of its fields.

    kind is "bad_header", "bad_offset", "bad_length", "no_type_prefix",
    "separators", "unknown_element", "missing_element", "bad_date" or
    "bad_value" for faults of the payload (category "payload");
    "expired", "birth_after_issue", "issue_after_expiry",
    "implausible_age", "jurisdiction_mismatch" or "id_number_format" for
    the verifier's checks of its fields (category "check"). element names
    the data element or subfile concerned ("" when none); severity is
    "error" or "warning".
    """

    kind: str
    element: str
    message: str
    severity: str = "warning"
    category: str = "payload"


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

    @property
    def text(self) -> str:
        """The payload decoded as Latin-1."""
        return self.raw.decode("latin-1")


class Region(NamedTuple):
    """A rectangle of the image as shown, in pixels: x from the left edge, y from the top edge."""

    x: int
    y: int
    width: int
    height: int


@dataclass(frozen=True)
class Pdf417Result:
    """The PDF417 symbol of a page.

    data is the decoded bytes and text the same decoded as Latin-1;
    corrected counts the codewords error correction repaired; status is 0.
    fields, findings and failure are those parse_aamva gives for the
    payload (fields["valid"] False when a finding is an error), fields
    None when the payload is not AAMVA. notes say what reading the page took
    (the resolution assumed, the page turned upright, ...).

    What the symbol says about its data, never part of it: macro is None,
    or for one segment of a Macro PDF417 file a dict of segment_index
    (from 0), segment_count, file_id, last_segment, file_name, time_stamp,
    sender, addressee, file_size, checksum (None where the symbol has none)
    and truncated; eci lists each ECI as {"eci": number, "offset": the
    byte of data it applies from}, the first 16 of them (eci_truncated is
    True when the symbol holds more); reader_init is True for a reader
    initialisation symbol.
    """

    data: bytes
    corrected: int
    status: int
    fields: Optional[Dict[str, Any]]
    findings: List[Finding]
    failure: str = ""
    macro: Optional[Dict[str, Any]] = None
    eci: List[Dict[str, int]] = field(default_factory=list)
    reader_init: bool = False
    notes: Tuple[str, ...] = ()
    eci_truncated: bool = False

    @property
    def text(self) -> str:
        """The data decoded as Latin-1."""
        return self.data.decode("latin-1")


@dataclass(frozen=True)
class Barcode:
    """One barcode read.

    type is "ean13", "itf", "code39" or "code128". region is a Region
    (x, y, width, height) in pixels of the image as shown, y counted from
    the top row. direction is 1 (read left to right) or 2 (right to left)
    for the first barcode of a symbology's reading, None for the others
    (the reader reports one direction per reading). resampled_from and
    resampled_to give the resolutions when the page had to be resampled.
    """

    text: str
    type: str
    region: Region
    direction: Optional[int]
    resampled_from: Optional[int] = None
    resampled_to: Optional[int] = None


class Barcodes(list):
    """The barcodes read on a page: a list, with the notes of what reading the page took."""

    notes: Tuple[str, ...]

    def __init__(self, barcodes: Sequence[Barcode] = (), notes: Sequence[str] = ()) -> None:
        super().__init__(barcodes)
        self.notes = tuple(notes)


@dataclass(frozen=True)
class PerforationResult:
    """The judged perforated field of a document.

    front_text and back_text are the lines the OCR engine read on each
    side; authentic is the verdict and score the share of characters
    judged genuine (0 to 1); method is the method used (0 holes of the
    glyph grid, 1 holes found by correlation, 2 front/back agreement);
    document_status is 0, or -5 when the scans show no reference pattern
    (the front/back agreement is then the default method). notes say
    what reading the scans took (the resolution assumed, ...).
    """

    front_text: List[str]
    back_text: List[str]
    authentic: bool
    score: float
    method: int
    document_status: int = 0
    notes: Tuple[str, ...] = ()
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
    """The page of a PIL image: grey modes as grey, the others as RGB; dpi first, else the image's."""
    import numpy as np

    file_dpi = image.info.get("dpi")
    if not dpi and file_dpi:
        try:
            dpi = _dpi_arg(float(file_dpi[1]))
        except (TypeError, ValueError, IndexError):
            pass
    if image.mode in ("L", "1", "P", "I", "I;16", "F", "LA"):
        pixels = np.asarray(image.convert("L"), dtype=np.uint8)
    else:
        pixels = np.asarray(image.convert("RGB"), dtype=np.uint8)
    return _scantk.page_from_array(np.ascontiguousarray(pixels), dpi, pixels.ndim == 3)


def _page(image: Image, dpi: Optional[int] = None, channel_order: str = "bgr", page: int = 1,
          exif_orientation: bool = True) -> Any:
    """The library page of any accepted image form."""
    if channel_order not in ("bgr", "rgb"):
        raise ValueError(f'channel_order must be "bgr" or "rgb", not {channel_order!r}')
    d = _dpi_arg(dpi)
    if isinstance(page, bool) or not isinstance(page, int):
        raise TypeError(f"page must be an int, not {page!r}")
    if isinstance(image, _scantk.Page):
        return image
    if isinstance(image, (bytes, bytearray, memoryview)):
        return _scantk.page_from_bytes(bytes(image), d, page, bool(exif_orientation))
    if isinstance(image, (str, os.PathLike)):
        # As bytes, so that a name that is not UTF-8 (os.fsdecode's
        # surrogates) opens the file it names.
        return _scantk.page_from_file(os.fsencode(image), d, page, bool(exif_orientation))
    if page != 1:
        raise ValueError("page= applies to image files; an array or PIL image is one page")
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
    )


def parse_aamva(data: Union[bytes, bytearray, memoryview, str],
                today: Union[None, str, "datetime.date"] = None) -> Licence:
    """Parses the payload of a licence's PDF417 symbol (AAMVA DL/ID, versions 1 to 11).

    data is bytes (a str is taken as Latin-1). A faulty payload is parsed as
    far as it can be and its problems listed in .findings, followed by
    what the checks of its fields find (expiry, age and date order, the
    issuer's formats; category "check"), checked on today (a
    datetime.date or "YYYY-MM-DD"; None for the clock's date).
    fields["valid"] is False when a finding is an error. A payload that is not AAMVA comes back with is_aamva
    False and the bytes in .raw; one that is but gives no field says why
    in .failure. The dicts hold the keys of `scantk aamva --json`.
    """
    if isinstance(data, str):
        data = data.encode("latin-1")
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError(f"data must be bytes, not {type(data).__name__}")
    if isinstance(today, datetime.date):
        today = f"{today.year:04d}-{today.month:02d}-{today.day:02d}"
    elif today is not None and not isinstance(today, str):
        raise TypeError(f'today must be a datetime.date or "YYYY-MM-DD", not {type(today).__name__}')
    return _licence(_scantk.parse_aamva(bytes(data), today or ""))


def read_pdf417(image: Image, dpi: Optional[int] = None, strict: bool = False,
                channel_order: str = "bgr", *, page: int = 1, exif_orientation: bool = True,
                raise_if_missing: bool = False) -> Optional[Pdf417Result]:
    """Finds and decodes the PDF417 symbol of a licence or ID card back.

    Returns None when the page holds no symbol that reads, or with
    raise_if_missing=True raises NotFoundError (a ScantkError, with the
    reader's status saying why). strict=True takes the reader's first
    attempt only (no second chance on a failed page). The AAMVA fields of
    the payload come with the result. Raises ScantkError (library
    "lattix") for a page the reader refuses or a failure of its own.
    """
    p = _page(image, dpi, channel_order, page, exif_orientation)
    try:
        raw = _scantk.read_pdf417(p, bool(strict))
    except ScantkError as e:
        if e.status not in _LATTIX_NOTHING_READ:
            raise
        if raise_if_missing:
            raise NotFoundError(e.status, e.meaning, e.library) from None
        return None
    licence = _licence(_scantk.parse_aamva(raw["data"]))
    return Pdf417Result(
        data=raw["data"],
        corrected=raw["corrected"],
        status=raw["status"],
        fields=licence.fields if licence.is_aamva else None,
        findings=licence.findings,
        failure=licence.failure,
        macro=raw["macro"],
        eci=raw["eci"],
        reader_init=raw["reader_init"],
        notes=tuple(p.notes),
        eci_truncated=raw["eci_truncated"],
    )


def _numbers(region: Any, whole: bool) -> List[float]:
    """The four values of a region argument; whole numbers only when `whole`."""
    if isinstance(region, (str, bytes)) or not hasattr(region, "__len__") or len(region) != 4:
        raise ValueError("region must be (x, y, width, height)")
    values = []
    for v in region:
        if isinstance(v, bool) or not isinstance(v, (int, float)) and not hasattr(v, "__index__"):
            raise TypeError(f"region values must be numbers, not {v!r}")
        f = float(v)
        if f != f or f in (float("inf"), float("-inf")):
            raise ValueError(f"region values must be finite, not {v!r}")
        if whole and f != int(f):
            raise ValueError(f'a region in pixels is whole numbers, not {v!r}: unit="mm" or "in" for lengths')
        values.append(f)
    if values[2] <= 0 or values[3] <= 0:
        raise ValueError("a region's width and height must be positive")
    return values


def _pixel_region(page: Any, region: Any, unit: str) -> List[int]:
    """A region in the page's pixels, from the top-left corner; lengths rounded at each edge."""
    if unit not in _UNITS:
        raise ValueError(f'unit must be "px", "mm" or "in", not {unit!r}')
    values = _numbers(region, unit == "px")
    if values[0] < 0 or values[1] < 0:
        raise ValueError(f"a region's x and y are counted from the top-left corner: 0 or more, not {tuple(region)}")
    if unit == "px":
        if values[0] >= page.width or values[1] >= page.height:
            raise ValueError(f"the region {tuple(region)} lies outside the page of {page.width} x {page.height} pixels")
        return [int(v) for v in values]
    per_mm = (page.x_ppm / 1000.0, page.y_ppm / 1000.0)
    scale = 25.4 if unit == "in" else 1.0
    x0 = round(values[0] * scale * per_mm[0])
    y0 = round(values[1] * scale * per_mm[1])
    x1 = round((values[0] + values[2]) * scale * per_mm[0])
    y1 = round((values[1] + values[3]) * scale * per_mm[1])
    if x1 <= x0 or y1 <= y0:
        raise ValueError(f"the region {tuple(region)} {unit} is less than a pixel wide or high on this page")
    if x0 >= page.width or y0 >= page.height:
        raise ValueError(f"the region {tuple(region)} {unit} lies outside the page")
    return [x0, y0, x1 - x0, y1 - y0]


def _area(page: Any, region: Any, unit: Optional[str], legacy_region: bool) -> Any:
    """The BarcodeArea of read_barcodes' region, unit and legacy_region arguments."""
    area = _scantk.BarcodeArea()
    if region is None:
        area.kind = _scantk.BarcodeArea.Kind.AUTOMATIC
    elif isinstance(region, str) and region == "page":
        area.kind = _scantk.BarcodeArea.Kind.WHOLE_PAGE
    elif legacy_region:
        unit = unit or "mm"
        if unit not in ("mm", "in"):
            raise ValueError(f'a legacy region is in "mm" or "in", not {unit!r}')
        values = [int(v) for v in _numbers(region, True)]
        area.kind = _scantk.BarcodeArea.Kind.GIVEN
        area.region = values
        area.inches = unit == "in"
    else:
        area.kind = _scantk.BarcodeArea.Kind.PIXELS
        area.region = _pixel_region(page, region, unit or "px")
    return area


def _in_words(values: Sequence[int]) -> str:
    """Numbers as a sentence lists them: "100, 200 and 300"."""
    words = [str(v) for v in values]
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]


def _types(types: Union[str, Sequence[str]]) -> List[int]:
    """The reader's symbology codes of read_barcodes' types argument, spelt as the scantk tool takes them."""
    names = types.split(",") if isinstance(types, str) else list(types)
    codes: List[int] = []
    for given in names:
        if not isinstance(given, str):
            raise TypeError(f"barcode types are strings, not {given!r}")
        name = given.strip().lower().replace("-", "")
        if name == "any":
            codes.extend(c for c in _SYMBOLOGIES.values() if c not in codes)
        elif name in _SYMBOLOGIES:
            if _SYMBOLOGIES[name] in codes:
                raise ValueError(f"barcode type {given!r} is named twice")
            codes.append(_SYMBOLOGIES[name])
        else:
            raise ValueError(f'unknown barcode type {given!r}: "any", "ean13", "itf", "code39" or "code128"')
    if not codes:
        raise ValueError("types names no barcode type")
    return codes


def read_barcodes(image: Image, types: Union[str, Sequence[str]] = "any", region: Any = None,
                  dpi: Optional[int] = None, unit: Optional[str] = None,
                  channel_order: str = "bgr", strict: bool = False, *, legacy_region: bool = False,
                  page: int = 1, exif_orientation: bool = True) -> Barcodes:
    """Reads EAN-13, Interleaved 2 of 5, Code 39 and Code 128 barcodes.

    types is "any", one of "ean13", "itf", "code39", "code128" (any case,
    "EAN-13" and "Code-128" too), a comma-separated list of them or a list.
    region None lets the reader find the barcode regions itself, "page"
    reads the whole page (at most 2048 x 256 pixels from the bottom left),
    and (x, y, width, height) is a rectangle of the image as shown, in
    pixels (unit "px", the default) or millimetres or inches ("mm", "in")
    from the top-left corner; it is cut out and read as a page of its own
    (at most 2048 x 256 pixels of it). legacy_region=True takes the form of
    earlier versions: whole mm (or in) as the reader takes them, x from the
    right edge of the page to the region's right edge, y from the bottom.

    The reader reads pages of 100, 200 and 300 dpi; others (150, 600 dpi)
    are resampled to 300 dpi, with a ResampledWarning, and the
    regions are given back in the pixels of the image passed.
    strict=True takes the reader's first attempt only, for every symbology
    (no second chance on pages where nothing reads, such as bars of about
    one pixel).
    Returns an empty list when nothing is read.
    """
    p = _page(image, dpi, channel_order, page, exif_orientation)
    codes = _types(types)
    found = _scantk.read_barcodes(p, codes, _area(p, region, unit, bool(legacy_region)), bool(strict))
    if found and found[0]["resampled_from"] is not None:
        warnings.warn(
            f"page of {found[0]['resampled_from']} dpi resampled to {found[0]['resampled_to']} dpi "
            f"for the barcode reader (it reads {_in_words(_scantk.barcode_resolutions())} dpi)",
            ResampledWarning, stacklevel=2)
    return Barcodes([Barcode(**dict(b, region=Region(*b["region"]))) for b in found], p.notes)


def binarize(image: Image, dpi: Optional[int] = None, channel_order: str = "bgr", *, page: int = 1,
             exif_orientation: bool = True) -> "numpy.ndarray":
    """The page turned black and white: an H x W uint8 numpy array, 255 white and 0 black.

    Colour pages are turned grey first. The resolution does not change the
    result.
    """
    return _scantk.binarize(_page(image, dpi, channel_order, page, exif_orientation))


def _perforation_region(front: Any, region: Any, unit: Optional[str], legacy_region: bool) -> List[float]:
    """The library's region (mm, x from the left edge, y from the bottom row) of check_perforation's arguments."""
    if legacy_region:
        if unit not in (None, "mm"):
            raise ValueError(f'a legacy perforation region is in "mm", not {unit!r}')
        return _numbers(region, False)
    x, y, w, h = _pixel_region(front, region, unit or "px")
    # The library turns millimetres into pixels at the scan's horizontal
    # resolution, rounding; whole pixels given as millimetres come back exact.
    mm_per_px = 1000.0 / front.x_ppm
    return [x * mm_per_px, (front.height - (y + h)) * mm_per_px, w * mm_per_px, h * mm_per_px]


def check_perforation(front: Image, back: Image, region: Any = None, method: Union[int, str, None] = None,
                      ocr_module: Union[str, os.PathLike, None] = None, dpi: Optional[int] = None,
                      channel_order: str = "bgr", *, unit: Optional[str] = None, legacy_region: bool = False,
                      region_mm: Any = None, exif_orientation: bool = True) -> PerforationResult:
    """Validates the micro-perforated text of a document from its front and back scans.

    region is the field on the front, (x, y, width, height) in pixels of
    the front scan as shown, from its top-left corner, or in millimetres
    or inches from the same corner with unit="mm" or "in".
    legacy_region=True (or the keyword region_mm= of earlier versions)
    takes the old form: millimetres, x from the left edge and y from the
    bottom edge. method is None (the document's default),
    0/"holes_area", 1/"holes_recognition" or 2/"chars_matching".
    ocr_module is the path of the OCR engine library (default: the
    reference engine libperfocr.so installed with scantk). Scans must be
    of 200 or 300 dpi. Raises ScantkError (library "sievra") on a failure
    code.
    """
    if region_mm is not None:
        if region is not None:
            raise TypeError("give region or region_mm, not both")
        warnings.warn("region_mm= is the form of earlier versions: give region= (pixels from the top-left) "
                      "or legacy_region=True", DeprecationWarning, stacklevel=2)
        region, legacy_region = region_mm, True
    if region is None:
        raise TypeError("check_perforation needs the region of the perforated field")
    if method is None:
        code = -1
    elif isinstance(method, str):
        if method not in _METHODS:
            raise ValueError(f"unknown method {method!r}: {', '.join(_METHODS)}")
        code = _METHODS[method]
    else:
        code = int(method)
    engine = "" if ocr_module is None else os.fspath(ocr_module)
    f = _page(front, dpi, channel_order, 1, exif_orientation)
    b = _page(back, dpi, channel_order, 1, exif_orientation)
    raw = _scantk.check_perforation(f, b, _perforation_region(f, region, unit, bool(legacy_region)), code, engine)
    notes = tuple(f.notes) + tuple(n for n in b.notes if n not in f.notes)
    return PerforationResult(**raw, notes=notes)


@dataclass(frozen=True)
class MrzCharacter:
    """One character of a machine-readable zone.

    value is what the result keeps (A-Z, 0-9, "<", or "?" for a cell that
    matches no character); read is the reader's first choice, which differs
    when a repair took one of the alternatives ((character, confidence)
    pairs, best first). Confidences are 0 to 1.
    """

    value: str
    read: str
    confidence: float
    alternatives: Tuple[Tuple[str, float], ...]


@dataclass(frozen=True)
class MrzResult:
    """The machine-readable zone of a passport, identity card or visa.

    format is "TD1", "TD2", "TD3", "MRV-A" or "MRV-B"; valid is True when
    every check digit of the format passed. lines are the zone's lines and
    characters each line's MrzCharacters. fields holds document_code,
    issuing_state, primary_identifier, secondary_identifier (name parts
    separated by spaces), document_number, nationality, birth_date and
    expiry_date (ISO 8601, "" when no calendar date), sex ("M", "F" or
    "X"), optional_data and optional_data_2. checks are dicts of name,
    passed, digit, computed and repaired; findings dicts of kind, field and
    message. confidence is the lowest of a character. region is where the
    zone lies, angle the direction of its lines in degrees,
    counter-clockwise from the image's x axis.
    """

    format: str
    valid: bool
    lines: List[str]
    characters: List[List[MrzCharacter]]
    fields: Dict[str, str]
    checks: List[Dict[str, Any]]
    findings: List[Dict[str, Any]]
    confidence: float
    region: Region
    angle: float
    notes: Tuple[str, ...] = ()

    @property
    def confidences(self) -> List[List[float]]:
        """The confidence of every character, line by line."""
        return [[c.confidence for c in line] for line in self.characters]


# The zone reader's code for a page without a zone.
_MRZ_NOT_FOUND = -1


def read_mrz(image: Image, dpi: Optional[int] = None, channel_order: str = "bgr", *, page: int = 1,
             exif_orientation: bool = True, raise_if_missing: bool = False) -> Optional[MrzResult]:
    """Finds and reads the machine-readable zone of a passport, identity card or visa.

    The document may lie anywhere on the page, in any orientation. Returns
    None when the page holds no zone (raise_if_missing=True raises
    NotFoundError instead). A zone found but damaged comes back with
    valid False, its unread characters "?". Raises ScantkError (library
    "mrz") for a page the reader refuses.
    """
    p = _page(image, dpi, channel_order, page, exif_orientation)
    try:
        raw = _scantk.read_mrz(p)
    except ScantkError as e:
        if e.status != _MRZ_NOT_FOUND:
            raise
        if raise_if_missing:
            raise NotFoundError(e.status, e.meaning, e.library) from None
        return None
    characters = [[MrzCharacter(c["value"], c["read"], c["confidence"], tuple(c["alternatives"])) for c in line]
                  for line in raw["characters"]]
    return MrzResult(
        format=raw["format"],
        valid=raw["valid"],
        lines=raw["lines"],
        characters=characters,
        fields=raw["fields"],
        checks=raw["checks"],
        findings=raw["findings"],
        confidence=raw["confidence"],
        region=Region(*raw["region"]),
        angle=raw["angle"],
        notes=tuple(p.notes),
    )
