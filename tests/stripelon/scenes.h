// Pages with libzint symbols for the end-to-end tests, and a call of the
// decode worker that collects its results.
#pragma once

#include <string>
#include <vector>

#include "stripelon.h"
#include "support/fixtures.h"

namespace stripelon_test {

inline int type_code(fixtures::Linear type) {
    switch (type) {
        case fixtures::Linear::Ean13: return STP_EAN13;
        case fixtures::Linear::Itf: return STP_ITF;
        case fixtures::Linear::Code39: return STP_CODE39;
        case fixtures::Linear::Code128: return STP_CODE128;
    }
    return 0;
}

// Where a symbol landed, in millimetres from the page's top-left corner.
struct SymbolBox {
    double left, right, top, bottom;
};

// Draws a symbol centred at (cx, cy) mm with bars 15 mm tall.
inline SymbolBox place(fixtures::GreyPage& page, const fixtures::ModuleMatrix& symbol, int module_px, double cx_mm,
                       double cy_mm) {
    fixtures::Placement where;
    where.module_px = module_px;
    where.centre_x_mm = cx_mm;
    where.centre_y_mm = cy_mm;
    fixtures::draw_symbol(page, symbol, where);
    const double width_mm = symbol.cols * module_px * 25.4 / page.dpi;
    return {cx_mm - width_mm / 2, cx_mm + width_mm / 2, cy_mm - 7.5, cy_mm + 7.5};
}

inline double page_width_mm(const fixtures::GreyPage& page) { return page.width * 25.4 / page.dpi; }
inline double page_height_mm(const fixtures::GreyPage& page) { return page.height * 25.4 / page.dpi; }

struct Outcome {
    int result = 0;
    int direction = -1;
    std::vector<std::string> texts;
    std::vector<BarRegion> regions;
};

// Calls STP_DecodeImageEx and reads the NUL-separated texts and the list.
inline Outcome decode(BITMAPINFOHEADER* dib, int unit, int pos_x, int pos_y, int size_w, int size_h, int type,
                      int max_buffer = 512) {
    Outcome out;
    std::vector<char> buffer(static_cast<std::size_t>(max_buffer) + 16, '#');
    BarRegion* regions = nullptr;
    out.result = STP_DecodeImageEx(dib, unit, pos_x, pos_y, size_w, size_h, type, max_buffer, buffer.data(), &regions,
                                   &out.direction);
    for (std::size_t i = static_cast<std::size_t>(max_buffer); i < buffer.size(); ++i)
        if (buffer[i] != '#') out.result = 1000;  // written past the buffer
    if (out.result == STP_OK || out.result == STP_NOTHING_DECODED) {
        const char* p = buffer.data();
        while (*p != '\0') {
            out.texts.emplace_back(p);
            p += out.texts.back().size() + 1;
        }
    }
    if (regions != nullptr) {
        for (const BarRegion* r = regions; r->width != 0 && r->height != 0; ++r) out.regions.push_back(*r);
        STP_FreeRegion(regions);
    }
    return out;
}

}  // namespace stripelon_test
