// Pages to packed DIBs of every depth and back.
#include <cmath>
#include <cstring>

#include "support/fixtures.h"

namespace fixtures {

int pels_per_metre(int dpi) { return static_cast<int>(std::lround(dpi / 0.0254)); }

DibPtr to_dib(const GreyPage& page, int depth) {
    const int ppm = pels_per_metre(page.dpi);
    DibPtr dib(common::new_dib(page.width, page.height, depth, ppm, ppm));
    if (!dib) return dib;
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, page.width));
    std::uint8_t* rows = common::pixel_rows(dib.get());
    for (int y = 0; y < page.height; ++y) {
        std::uint8_t* row = rows + static_cast<std::size_t>(page.height - 1 - y) * stride;  // bottom-up
        for (int x = 0; x < page.width; ++x) {
            const std::uint8_t v = page.at(x, y);
            switch (depth) {
                case 1: common::write_pixel(1, row, stride, x, 0, v >= 128 ? 1 : 0); break;
                case 4: common::write_pixel(4, row, stride, x, 0, (v + 8) / 17); break;
                case 8: row[x] = v; break;
                case 24: std::memset(row + 3 * static_cast<std::size_t>(x), v, 3); break;
                case 32: std::memset(row + 4 * static_cast<std::size_t>(x), v, 3); break;
                default: break;
            }
        }
    }
    return dib;
}

GreyPage from_dib(const BITMAPINFOHEADER* dib) {
    GreyPage page;
    if (dib == nullptr || !common::dib_block_bytes(dib->biBitCount, dib->biWidth, dib->biHeight)) return page;
    const int depth = dib->biBitCount;
    page.width = dib->biWidth;
    page.height = dib->biHeight;
    page.dpi = static_cast<int>(std::lround(dib->biXPelsPerMeter * 0.0254));
    page.pixels.resize(static_cast<std::size_t>(page.width) * page.height);
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, page.width));
    const std::uint8_t* rows = common::pixel_rows(dib);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const int v = common::read_pixel(depth, rows, stride, x, page.height - 1 - y);
            page.at(x, y) = static_cast<std::uint8_t>(depth == 1 ? v * 255 : depth == 4 ? v * 17 : v);
        }
    return page;
}

}  // namespace fixtures
