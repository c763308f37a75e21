// Blank pages and symbols drawn onto them.
#include <algorithm>
#include <cmath>

#include "support/fixtures.h"

namespace fixtures {
namespace {

int mm_to_px(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

void fill_rect(GreyPage& page, int x0, int y0, int x1, int y1, std::uint8_t value) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, page.width);
    y1 = std::min(y1, page.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) page.at(x, y) = value;
}

}  // namespace

GreyPage blank_page(PageSize size, int dpi, std::uint8_t paper) {
    double w_mm = 85.6, h_mm = 54.0;
    if (size == PageSize::Label) {
        w_mm = 100.0;
        h_mm = 50.0;
    } else if (size == PageSize::A4) {
        w_mm = 210.0;
        h_mm = 297.0;
    }
    GreyPage page;
    page.dpi = dpi;
    page.width = mm_to_px(w_mm, dpi);
    page.height = mm_to_px(h_mm, dpi);
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, paper);
    return page;
}

void draw_symbol(GreyPage& page, const ModuleMatrix& symbol, const Placement& where) {
    if (symbol.rows < 1 || symbol.cols < 1 || where.module_px < 1) return;
    const bool stacked = symbol.rows > 1;
    int row_px = where.row_height_px;
    if (row_px <= 0) row_px = stacked ? 3 * where.module_px : mm_to_px(15.0, page.dpi);
    const int w = symbol.cols * where.module_px;
    const int h = symbol.rows * row_px;
    const double cx_mm = where.centre_x_mm >= 0 ? where.centre_x_mm : page.width * 25.4 / page.dpi / 2;
    const double cy_mm = where.centre_y_mm >= 0 ? where.centre_y_mm : page.height * 25.4 / page.dpi / 2;
    const int left = mm_to_px(cx_mm, page.dpi) - w / 2;
    const int top = mm_to_px(cy_mm, page.dpi) - h / 2;
    const int quiet = std::max(where.quiet_modules, 0) * where.module_px;
    fill_rect(page, left - quiet, top - quiet, left + w + quiet, top + h + quiet, 255);
    for (int r = 0; r < symbol.rows; ++r)
        for (int c = 0; c < symbol.cols; ++c)
            if (symbol.at(r, c))
                fill_rect(page, left + c * where.module_px, top + r * row_px, left + (c + 1) * where.module_px,
                          top + (r + 1) * row_px, where.ink);
}

}  // namespace fixtures
