// Library calls.
#include "readers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <pybind11/stl.h>

#include "common/dib.h"
#include "common/grey_conversion.h"
#include "common/text_lines.h"
#include "lattix.h"
#include "library_error.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "resample.h"
#include "sievra.h"
#include "stripelon.h"
#include "tonalis.h"

namespace py = pybind11;

namespace scantk_py {

namespace {

constexpr int kLattixCapacity = 2700;
constexpr int kCodelineBytes = 8192;
constexpr const char* kReferenceEngine = "libperfocr.so";

// The page itself, or an 8-bit grey copy (held in `copy`) when its depth
// is not one of `accepted`.
BITMAPINFOHEADER* in_depth(const Page& page, std::initializer_list<int> accepted, imageio::DibPtr& copy) {
    for (int depth : accepted)
        if (page.depth() == depth) return page.dib.get();
    copy.reset(common::convert_to_grey8(page.dib.get()));
    if (!copy) throw std::bad_alloc();
    return copy.get();
}

const char* type_name(int type) {
    switch (type) {
        case STP_EAN13: return "ean13";
        case STP_ITF: return "itf";
        case STP_CODE39: return "code39";
        case STP_CODE128: return "code128";
        default: return "unknown";
    }
}

void* load_engine(const std::string& named) {
    if (!named.empty()) return platform::load_module(named.c_str());
    if (const auto folder = platform::module_folder(reinterpret_cast<const void*>(&SV_GetLibraryVersion)))
        if (void* module = platform::load_module((*folder + kReferenceEngine).c_str())) return module;
    return platform::load_module(kReferenceEngine);
}

struct EngineHolder {
    void* module;
    ~EngineHolder() { platform::free_module(module); }
};
struct DocumentHolder {
    DocProcInstance* doc;
    ~DocumentHolder() { SV_CloseDocProcInstance(doc); }
};
struct ReadingHolder {
    DocReadInstance* read;
    ~ReadingHolder() { SV_CloseDocReadInstance(read); }
};

// What the symbol says about its data: "macro" (None, or a dict of the
// segment's fields, None for those it lacks), "eci" (dicts of the number
// and the byte offset it applies from), "eci_truncated" (the symbol holds
// more ECIs than the list) and "reader_init".
void add_symbol_info(const LattixSymbolInfo& info, py::dict& out) {
    const auto number = [](long long v) { return v < 0 ? py::object(py::none()) : py::object(py::int_(v)); };
    const auto text = [](const char* v) { return v[0] == '\0' ? py::object(py::none()) : py::object(py::str(v)); };
    if (info.macro) {
        py::dict macro;
        macro["segment_index"] = number(info.segment_index);
        macro["segment_count"] = number(info.segment_count);
        macro["file_id"] = text(info.file_id);
        macro["last_segment"] = info.last_segment != 0;
        macro["file_name"] = text(info.file_name);
        macro["time_stamp"] = number(info.time_stamp);
        macro["sender"] = text(info.sender);
        macro["addressee"] = text(info.addressee);
        macro["file_size"] = number(info.file_size);
        macro["checksum"] = number(info.checksum);
        macro["truncated"] = info.truncated != 0;
        out["macro"] = macro;
    } else {
        out["macro"] = py::none();
    }
    py::list ecis;
    const int listed = std::min(info.eci_count, static_cast<int>(LATTIX_INFO_ECIS));
    for (int k = 0; k < listed; ++k) {
        py::dict eci;
        eci["eci"] = info.eci[k];
        eci["offset"] = info.eci_offset[k];
        ecis.append(std::move(eci));
    }
    out["eci"] = ecis;
    out["eci_truncated"] = info.eci_count > listed;
    out["reader_init"] = info.reader_init != 0;
}

}  // namespace

py::dict read_pdf417(const Page& page, bool strict) {
    imageio::DibPtr copy;
    BITMAPINFOHEADER* dib = in_depth(page, {4, 8, 24}, copy);
    std::string text(kLattixCapacity, '\0');
    short length = 0, corrected = -1;
    LattixSymbolInfo info;
    int status;
    {
        py::gil_scoped_release unlocked;
        status = strict ? lattix_read_licence_strict_info(dib, text.data(), &length, &corrected, &info)
                        : lattix_read_licence_info(dib, text.data(), &length, &corrected, &info);
    }
    if (status != 0) throw LibraryError("lattix", status, lattix_status_text(status));
    py::dict out;
    out["data"] = py::bytes(text.data(), static_cast<std::size_t>(length));
    out["corrected"] = static_cast<int>(corrected);
    out["status"] = status;
    add_symbol_info(info, out);
    return out;
}

namespace {

// A rectangle of the page (bottom-up rows, clipped to it) as a page of its
// own; 1- and 4-bit pages are made 8-bit grey first. Null when nothing of
// it lies on the page.
imageio::DibPtr cut_out(const BITMAPINFOHEADER* page, const BarRegion& r) {
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(page->biWidth, r.x + r.width), y1 = std::min(page->biHeight, r.y + r.height);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    imageio::DibPtr grey;
    if (page->biBitCount < 8) {
        grey.reset(common::convert_to_grey8(page));
        if (!grey) throw std::bad_alloc();
        page = grey.get();
    }
    const int depth = page->biBitCount;
    imageio::DibPtr cut(common::new_dib(x1 - x0, y1 - y0, depth, page->biXPelsPerMeter, page->biYPelsPerMeter));
    if (!cut) throw std::bad_alloc();
    const auto in_stride = static_cast<std::size_t>(common::row_stride(depth, page->biWidth));
    const auto out_stride = static_cast<std::size_t>(common::row_stride(depth, x1 - x0));
    const auto pixel = static_cast<std::size_t>(depth / 8);
    for (int y = 0; y < y1 - y0; ++y)
        std::memcpy(common::pixel_rows(cut.get()) + static_cast<std::size_t>(y) * out_stride,
                    common::pixel_rows(page) + static_cast<std::size_t>(y0 + y) * in_stride +
                        static_cast<std::size_t>(x0) * pixel,
                    static_cast<std::size_t>(x1 - x0) * pixel);
    return cut;
}

struct Found {
    std::string text;
    int type;
    BarRegion region;  // in the read page's pixels, bottom-up
    int direction;
};

struct Reading {
    std::vector<Found> found;
    int failure = 0;  // a refusal or failure of the library; ends the reading
};

const int kPageGeometry[4] = {-1, -1, -1, -1};

// One library call; the regions read are offset by (dx, dy) when `dib` is
// a cut-out. Returns whether it read something.
bool decode_call(BITMAPINFOHEADER* dib, bool inches, const int (&g)[4], int type, bool strict, int dx, int dy,
                 Reading& out) {
    std::vector<char> codeline(kCodelineBytes);
    BarRegion* regions = nullptr;
    int direction = 0;
    const auto decode = strict ? STP_DecodeImageExStrict : STP_DecodeImageEx;
    const int result = decode(dib, inches ? 1 : 0, g[0], g[1], g[2], g[3], type, kCodelineBytes, codeline.data(),
                              &regions, &direction);
    if (result != STP_OK && result != STP_NOTHING_DECODED) out.failure = result;
    const char* text = codeline.data();
    for (const BarRegion* r = regions; result == STP_OK && r != nullptr && r->width != 0 && r->height != 0; ++r) {
        const std::string_view t(text);
        out.found.push_back(
            {std::string(t), type, {r->x + dx, r->y + dy, r->width, r->height}, r == regions ? direction : 0});
        text += t.size() + 1;
    }
    if (regions != nullptr) STP_FreeRegion(regions);
    return result == STP_OK;
}

// The reading of a page, as the scantk tool reads one: a rectangle is cut
// out and read with every symbology; without a region, several
// symbologies share one location of the page, each located region read
// with the first symbology that reads it; otherwise each symbology reads
// the page (or the library's region) in turn.
Reading read_page(BITMAPINFOHEADER* dib, const std::vector<int>& types, const BarcodeArea& area,
                  const BarRegion& pixels, bool strict) {
    Reading out;
    if (area.kind == BarcodeArea::Pixels) {
        imageio::DibPtr cut = cut_out(dib, pixels);
        if (!cut) {
            out.failure = STP_REFUSED;
            return out;
        }
        for (int type : types)
            if (out.failure == 0) decode_call(cut.get(), false, kPageGeometry, type, strict, pixels.x, pixels.y, out);
        return out;
    }
    if (area.kind == BarcodeArea::Automatic && types.size() > 1) {
        BarRegion* regions = STP_LocalizeRegionEx(dib, -1);
        if (regions == nullptr) {
            out.failure = STP_REFUSED;
            return out;
        }
        std::vector<BarRegion> located;
        for (const BarRegion* r = regions; r->width != 0 && r->height != 0; ++r) located.push_back(*r);
        STP_FreeRegion(regions);
        for (const BarRegion& r : located) {
            imageio::DibPtr cut = cut_out(dib, r);
            if (!cut) continue;
            for (int type : types)
                if (out.failure != 0 || decode_call(cut.get(), false, kPageGeometry, type, strict, r.x, r.y, out))
                    break;
        }
        return out;
    }
    int g[4] = {0, 0, 0, 0};
    if (area.kind == BarcodeArea::WholePage) std::copy(kPageGeometry, kPageGeometry + 4, g);
    if (area.kind == BarcodeArea::Given) std::copy(area.region.begin(), area.region.end(), g);
    for (int type : types)
        if (out.failure == 0) decode_call(dib, area.inches, g, type, strict, 0, 0, out);
    return out;
}

}  // namespace

py::list read_barcodes(const Page& page, const std::vector<int>& types, const BarcodeArea& area, bool strict) {
    const Resampled supported = barcode_resolution(page.dib.get());
    BITMAPINFOHEADER* dib = supported.dib ? supported.dib.get() : page.dib.get();
    const Frame frame{page.width(), page.height(), dib};
    const BarRegion pixels = area.kind == BarcodeArea::Pixels ? page_rect(frame, area.region) : BarRegion{};
    Reading reading;
    {
        py::gil_scoped_release unlocked;
        reading = read_page(dib, types, area, pixels, strict);
    }
    if (reading.failure != 0) throw LibraryError("stripelon", reading.failure, stp_status_text(reading.failure));

    py::list out;
    for (const Found& f : reading.found) {
        const std::array<int, 4> r = shown_rect(frame, f.region);
        py::dict d;
        d["text"] = py::bytes(f.text).attr("decode")("latin-1");
        d["type"] = type_name(f.type);
        d["region"] = py::make_tuple(r[0], r[1], r[2], r[3]);
        d["direction"] = f.direction != 0 ? py::object(py::int_(f.direction)) : py::object(py::none());
        d["resampled_from"] = supported.dib ? py::object(py::int_(page.dpi())) : py::object(py::none());
        d["resampled_to"] = supported.dib ? py::object(py::int_(supported.dpi)) : py::object(py::none());
        out.append(std::move(d));
    }
    return out;
}

py::array_t<std::uint8_t> binarize(const Page& page) {
    imageio::DibPtr copy;
    BITMAPINFOHEADER* dib = in_depth(page, {8}, copy);
    BITMAPINFOHEADER* result = nullptr;
    int status;
    {
        py::gil_scoped_release unlocked;
        status = DOvuridi(dib, 0, 0.0, &result);
    }
    if (status != 0) throw LibraryError("tonalis", status, tonalis_status_text(status));
    if (result == nullptr) throw std::bad_alloc();
    imageio::DibPtr owned(result);
    const int w = owned->biWidth, h = owned->biHeight;
    py::array_t<std::uint8_t> out({h, w});
    std::uint8_t* dst = out.mutable_data();
    const std::uint8_t* rows = common::pixel_rows(owned.get());
    const auto stride = static_cast<std::size_t>(common::row_stride(1, w));
    {
        py::gil_scoped_release unlocked;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = rows + static_cast<std::size_t>(h - 1 - y) * stride;  // bottom-up
            common::grey_row(1, row, w, common::kGrey8Step17, dst + static_cast<std::size_t>(y) * w);
        }
    }
    return out;
}

py::dict check_perforation(const Page& front, const Page& back, const std::array<float, 4>& region_mm, int method,
                           const std::string& ocr_module) {
    imageio::DibPtr front_copy, back_copy;
    BITMAPINFOHEADER* f = in_depth(front, {4, 8, 24, 32}, front_copy);
    BITMAPINFOHEADER* b = in_depth(back, {4, 8, 24, 32}, back_copy);
    float region[4] = {region_mm[0], region_mm[1], region_mm[2], region_mm[3]};
    struct Outcome {
        std::vector<std::string> front_lines, back_lines;
        unsigned char authentic = 0;
        int method = -1;
        float score = 0;
        int document_rc = 0;
    } o;
    {
        py::gil_scoped_release unlocked;
        EngineHolder engine{load_engine(ocr_module)};
        if (engine.module == nullptr)
            throw py::value_error("cannot load the OCR engine " +
                                  (ocr_module.empty() ? std::string(kReferenceEngine) : ocr_module));
        DocumentHolder doc{SV_CreateDocProcInstance(f, b, &o.document_rc)};
        if (doc.doc == nullptr) throw LibraryError("sievra", o.document_rc, sv_status_text(o.document_rc));
        int rc = 0;
        ReadingHolder read{method < 0
                               ? SV_CreateDocReadInstance(doc.doc, engine.module, nullptr, region, &rc)
                               : SV_CreateDocReadInstanceEx(doc.doc, engine.module, nullptr, region, method, &rc)};
        if (read.read == nullptr) throw LibraryError("sievra", rc, sv_status_text(rc));
        SV_IsAuthenticText(read.read, &o.authentic);
        SV_GetScore(read.read, &o.method, &o.score);
        o.front_lines = common::lines_of(SV_GetTextFront(read.read));
        o.back_lines = common::lines_of(SV_GetTextBack(read.read));
    }
    py::dict out;
    out["front_text"] = py::cast(o.front_lines);
    out["back_text"] = py::cast(o.back_lines);
    out["authentic"] = o.authentic != 0;
    out["score"] = static_cast<double>(o.score);
    out["method"] = o.method;
    out["document_status"] = o.document_rc;
    return out;
}

}  // namespace scantk_py
