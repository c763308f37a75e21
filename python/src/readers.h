// The library calls behind the package's functions. Each releases the GIL
// while the library works and raises LibraryError on a failure code.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "page.h"

namespace scantk_py {

// {"data": bytes, "corrected": int, "status": 0, "macro": dict or None,
// "eci": [{"eci", "offset"}], "reader_init": bool}.
pybind11::dict read_pdf417(const Page& page, bool strict);

// Where read_barcodes looks: the regions the library finds, the whole
// page, a rectangle of the page's pixels, or a region in the library's
// own units (millimetres or inches, its corner and margin).
struct BarcodeArea {
    enum Kind { Automatic, WholePage, Given, Pixels } kind = Automatic;
    // Given: x from the right edge, y from the bottom, width, height.
    // Pixels: x from the left edge, y from the top row, width, height.
    std::array<int, 4> region{};
    bool inches = false;  // Given in inches rather than millimetres
};

// One dict per barcode read, for every symbology in `types` (Stripelon
// codes) in turn: {"text", "type", "region": (x, y, w, h) in the caller's
// pixels with y from the top, "direction": 1, 2 or None,
// "resampled_from": dpi or None}. `strict` reads without the library's
// second chance. A Pixels rectangle is cut out (clipped to the page) and
// read as a page of its own, as the scantk tool reads one.
pybind11::list read_barcodes(const Page& page, const std::vector<int>& types, const BarcodeArea& area, bool strict);

// The 1-bit page of Tonalis as an H x W uint8 array, 255 white, 0 black.
pybind11::array_t<std::uint8_t> binarize(const Page& page);

// {"front_text", "back_text" (lists of lines), "authentic", "score",
// "method", "document_status"}. method -1 = the document's default; an
// empty ocr_module = the reference engine.
pybind11::dict check_perforation(const Page& front, const Page& back, const std::array<float, 4>& region_mm, int method,
                                 const std::string& ocr_module);

}  // namespace scantk_py
