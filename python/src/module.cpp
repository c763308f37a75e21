// scantk._scantk: the compiled half of the scantk package. The public
// functions, their argument checking and their result classes are in
// scantk/__init__.py; this module takes pages already made and returns
// plain dicts and lists.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "aamva.h"
#include "library_error.h"
#include "licence.h"
#include "page.h"
#include "readers.h"
#include "resample.h"
#include "zone_reader.h"

namespace py = pybind11;
using namespace scantk_py;

namespace {

// ScantkError is a Python class (scantk/_errors.py) so that it carries
// status, meaning and library as attributes.
void translate_library_errors(std::exception_ptr failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const LibraryError& e) {
        py::object cls = py::module_::import("scantk._errors").attr("ScantkError");
        py::object error = cls(e.status, e.meaning, e.library);
        PyErr_SetObject(cls.ptr(), error.ptr());
    }
}

}  // namespace

PYBIND11_MODULE(_scantk, m) {
    m.doc() = "Compiled part of scantk; use the functions of the scantk package.";
    m.attr("__version__") = SCANTK_VERSION;
    py::register_exception_translator(translate_library_errors);

    py::class_<Page>(m, "Page", "A page held as a packed DIB, ready for the libraries.")
        .def_property_readonly("width", &Page::width, "Width in pixels.")
        .def_property_readonly("height", &Page::height, "Height in pixels.")
        .def_property_readonly("depth", &Page::depth, "Bits per pixel (1, 4, 8, 24 or 32).")
        .def_property_readonly("dpi", &Page::dpi, "Vertical resolution in dots per inch.")
        .def_property_readonly(
            "x_ppm", [](const Page& p) { return static_cast<int>(p.dib->biXPelsPerMeter); },
            "Horizontal resolution in pixels per metre.")
        .def_property_readonly(
            "y_ppm", [](const Page& p) { return static_cast<int>(p.dib->biYPelsPerMeter); },
            "Vertical resolution in pixels per metre.")
        .def_readonly("notes", &Page::notes, "What loading did: resolution assumed, page turned upright, ...")
        .def("pixels", &page_pixels, "The page as an H x W (grey) or H x W x 3 (BGR) uint8 array.");

    m.def("page_from_array", &page_from_array, py::arg("pixels"), py::arg("dpi"), py::arg("rgb"),
          "A page from an H x W or H x W x 3 uint8 array (BGR unless rgb); dpi 0 = 300 dpi, with a note.");
    m.def(
        "page_from_file",
        [](const std::string& path, int dpi, int page, bool upright) {
            return page_from_file(path, FileRequest{dpi, page, upright});
        },
        py::arg("path"), py::arg("dpi"), py::arg("page"), py::arg("upright"),
        "A page from an image file: dpi (0 = not given) overrides the file's resolution.");
    m.def(
        "page_from_bytes",
        [](const py::bytes& data, int dpi, int page, bool upright) {
            return page_from_bytes(data, FileRequest{dpi, page, upright});
        },
        py::arg("data"), py::arg("dpi"), py::arg("page"), py::arg("upright"),
        "A page from the bytes of an image file: dpi (0 = not given) overrides the file's resolution.");

    m.def("read_mrz", &read_mrz, py::arg("page"),
          "Reads the machine-readable zone: a dict of lines, characters, fields, checks, findings and region; "
          "a failure (no zone included) raises ScantkError.");
    m.def("read_pdf417", &read_pdf417, py::arg("page"), py::arg("strict"),
          "Decodes the PDF417 symbol: {'data', 'corrected', 'status'}; a failure raises "
          "ScantkError.");
    py::class_<BarcodeArea> area(m, "BarcodeArea", "Where read_barcodes looks.");
    py::enum_<BarcodeArea::Kind>(area, "Kind")
        .value("AUTOMATIC", BarcodeArea::Automatic)
        .value("WHOLE_PAGE", BarcodeArea::WholePage)
        .value("GIVEN", BarcodeArea::Given)
        .value("PIXELS", BarcodeArea::Pixels);
    area.def(py::init<>())
        .def_readwrite("kind", &BarcodeArea::kind)
        .def_readwrite("region", &BarcodeArea::region)
        .def_readwrite("inches", &BarcodeArea::inches);
    m.def("read_barcodes", &read_barcodes, py::arg("page"), py::arg("types"), py::arg("area"), py::arg("strict"),
          "Decodes the barcodes of the given symbologies: a list of dicts.");
    m.def("barcode_resolutions", &barcode_resolutions,
          "The resolutions the barcode reader takes as they are, in dots per inch, coarsest first.");
    m.def("binarize", &binarize, py::arg("page"), "The 1-bit page as an H x W uint8 array (255 white, 0 black).");
    m.def("check_perforation", &check_perforation, py::arg("front"), py::arg("back"), py::arg("region_mm"),
          py::arg("method"), py::arg("ocr_module"),
          "Reads and judges the perforated field: a dict of texts, verdict, score and method.");
    m.def(
        "parse_aamva",
        [](const py::bytes& data, const std::string& today) {
            const std::string_view payload = py::cast<std::string_view>(data);
            aamva::ParseOptions options;
            if (!today.empty()) {
                options.today = aamva::parse_date(today);
                if (!options.today) throw py::value_error("today must be a date as YYYY-MM-DD, not '" + today + "'");
            }
            aamva::Licence licence;
            {
                py::gil_scoped_release unlocked;
                licence = aamva::parse(payload, options);
            }
            return licence_dict(licence);
        },
        py::arg("data"), py::arg("today") = "",
        "Parses an AAMVA DL/ID payload into a dict, checked on today (YYYY-MM-DD, \"\" for the clock's date).");
}
