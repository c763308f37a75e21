"""Eight threads reading at once give what one thread gives."""

from concurrent.futures import ThreadPoolExecutor

import scantk


def _read_all(page):
    path, kind = page
    if kind == "pdf417":
        result = scantk.read_pdf417(path)
        return ("pdf417", result.data, result.corrected, tuple(sorted(result.fields.items(), key=str)))
    return ("barcode", tuple((b.text, b.type, b.region) for b in scantk.read_barcodes(path)),
            scantk.binarize(path).tobytes())


def test_eight_threads_match_one(licence_pages, barcode_pages):
    pages = [(p, "pdf417") for p, _ in licence_pages] + [
        (b["path"], "barcode") for b in barcode_pages if b["dpi"] in (100, 200, 300)]
    serial = [_read_all(p) for p in pages]
    with ThreadPoolExecutor(max_workers=8) as pool:
        for _ in range(2):
            assert list(pool.map(_read_all, pages)) == serial
