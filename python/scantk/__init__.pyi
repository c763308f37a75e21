"""Type stubs of the scantk package's public API."""

import datetime
import os
from dataclasses import dataclass, field
from typing import Any, Dict, List, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt
import PIL.Image

__version__: str

Image = Union[npt.NDArray[np.uint8], PIL.Image.Image, str, os.PathLike[str], bytes, bytearray, memoryview]

class ScantkError(RuntimeError):
    status: int
    meaning: str
    library: str
    def __init__(self, status: int, meaning: str, library: str) -> None: ...

class NotFoundError(ScantkError): ...

class ResampledWarning(UserWarning): ...

@dataclass(frozen=True)
class Finding:
    kind: str
    element: str
    message: str
    severity: str = ...
    category: str = ...

@dataclass(frozen=True)
class Licence:
    is_aamva: bool
    raw: bytes
    header: Optional[Dict[str, Any]]
    subfiles: List[Dict[str, Any]]
    fields: Optional[Dict[str, Any]]
    findings: List[Finding]
    failure: str = ...
    @property
    def text(self) -> str: ...

class Region(NamedTuple):
    x: int
    y: int
    width: int
    height: int

@dataclass(frozen=True)
class Pdf417Result:
    data: bytes
    corrected: int
    status: int
    fields: Optional[Dict[str, Any]]
    findings: List[Finding]
    failure: str = ...
    macro: Optional[Dict[str, Any]] = ...
    eci: List[Dict[str, int]] = ...
    reader_init: bool = ...
    notes: Tuple[str, ...] = ...
    eci_truncated: bool = ...
    @property
    def text(self) -> str: ...

@dataclass(frozen=True)
class Barcode:
    text: str
    type: str
    region: Region
    direction: Optional[int]
    resampled_from: Optional[int] = ...
    resampled_to: Optional[int] = ...

class Barcodes(List[Barcode]):
    notes: Tuple[str, ...]
    def __init__(self, barcodes: Sequence[Barcode] = ..., notes: Sequence[str] = ...) -> None: ...

@dataclass(frozen=True)
class PerforationResult:
    front_text: List[str]
    back_text: List[str]
    authentic: bool
    score: float
    method: int
    document_status: int = ...
    notes: Tuple[str, ...] = ...
    texts: Tuple[str, str] = field(init=False)

def parse_aamva(data: Union[bytes, bytearray, memoryview, str],
                today: Union[None, str, datetime.date] = ...) -> Licence: ...
def read_pdf417(image: Image, dpi: Optional[int] = ..., strict: bool = ..., channel_order: str = ..., *,
                page: int = ..., exif_orientation: bool = ...,
                raise_if_missing: bool = ...) -> Optional[Pdf417Result]: ...
def read_barcodes(image: Image, types: Union[str, Sequence[str]] = ...,
                  region: Union[None, str, Sequence[float]] = ..., dpi: Optional[int] = ...,
                  unit: Optional[str] = ..., channel_order: str = ..., strict: bool = ..., *,
                  legacy_region: bool = ..., page: int = ..., exif_orientation: bool = ...) -> Barcodes: ...
def binarize(image: Image, dpi: Optional[int] = ..., channel_order: str = ..., *, page: int = ...,
             exif_orientation: bool = ...) -> npt.NDArray[np.uint8]: ...
def check_perforation(front: Image, back: Image, region: Optional[Sequence[float]] = ...,
                      method: Union[int, str, None] = ..., ocr_module: Union[str, os.PathLike[str], None] = ...,
                      dpi: Optional[int] = ..., channel_order: str = ..., *, unit: Optional[str] = ...,
                      legacy_region: bool = ..., region_mm: Optional[Sequence[float]] = ...,
                      exif_orientation: bool = ...) -> PerforationResult: ...

@dataclass(frozen=True)
class MrzCharacter:
    value: str
    read: str
    confidence: float
    alternatives: Tuple[Tuple[str, float], ...]

@dataclass(frozen=True)
class MrzResult:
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
    notes: Tuple[str, ...] = ...
    @property
    def confidences(self) -> List[List[float]]: ...

def read_mrz(image: Image, dpi: Optional[int] = ..., channel_order: str = ..., *, page: int = ...,
             exif_orientation: bool = ..., raise_if_missing: bool = ...) -> Optional[MrzResult]: ...
