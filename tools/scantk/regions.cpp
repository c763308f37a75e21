#include "regions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/dib.h"
#include "common/resolution.h"
#include "options.h"

namespace scantk_cli {

namespace {

// The library's dpi of a pixels-per-metre value (it takes 100, 200, 300).
int library_dpi(int ppm) {
    return ppm == common::kPelsPerMetre100Dpi ? 100 : ppm == common::kPelsPerMetre200Dpi ? 200 : 300;
}

float unit_factor(Unit unit) { return unit == Unit::in ? 1.0f : 25.4f; }

// The library's conversion of one length: integer product, float division,
// truncation toward zero.
int to_pixels(int value, int dpi, Unit unit) {
    return static_cast<int>(static_cast<float>(value * dpi) / unit_factor(unit));
}

}  // namespace

bool parse_unit(const std::string& text, Unit& unit) {
    if (text == "mm") unit = Unit::mm;
    else if (text == "in") unit = Unit::in;
    else if (text == "px") unit = Unit::px;
    else return false;
    return true;
}

const char* unit_name(Unit unit) { return unit == Unit::mm ? "mm" : unit == Unit::in ? "in" : "px"; }

bool parse_region(const std::string& text, int (&region)[4]) {
    double v[4];
    if (!parse_four(text, true, v)) return false;
    for (int i = 0; i < 4; ++i) {
        if (v[i] < -1 || v[i] > 100000) return false;
        region[i] = static_cast<int>(v[i]);
    }
    return true;
}

BarRegion region_pixels(const BITMAPINFOHEADER* page, Unit unit, const int (&region)[4]) {
    const int W = page->biWidth, H = page->biHeight;
    const int dx = library_dpi(page->biXPelsPerMeter), dy = library_dpi(page->biYPelsPerMeter);
    const int xo = region[0] < 0 ? 40 : to_pixels(region[0], dx, unit);
    const int yo = region[1] < 0 ? 40 : to_pixels(region[1], dy, unit);
    if (xo >= W || yo >= H) return {0, 0, 0, 0};
    int w = region[2] < 0 ? W : to_pixels(region[2], dx, unit) + 40;
    w = std::min(w, 2048);
    if (xo + w > W) w = W - xo;
    int h = region[3] < 0 ? H : to_pixels(region[3], dy, unit);
    h = std::min(h, 256);
    if (yo + h > H) h = H - yo;
    return {W - xo - w, yo, w, h};
}

void region_in_unit(const BITMAPINFOHEADER* page, const BarRegion& found, Unit unit, int (&out)[4]) {
    if (unit == Unit::px) {
        out[0] = found.x, out[1] = found.y, out[2] = found.width, out[3] = found.height;
        return;
    }
    const int W = page->biWidth;
    const int dx = library_dpi(page->biXPelsPerMeter), dy = library_dpi(page->biYPelsPerMeter);
    const float f = unit_factor(unit);
    const int right_gap = std::max(0, W - found.x - found.width);
    int px = static_cast<int>(std::floor(right_gap * f / dx));
    while (px > 0 && to_pixels(px, dx, unit) > right_gap) --px;
    const int xo = to_pixels(px, dx, unit);
    const int need_w = W - xo - found.x - 40;
    int sw = std::max(0, static_cast<int>(std::floor(need_w * f / dx)));
    while (to_pixels(sw, dx, unit) < need_w) ++sw;
    int py = static_cast<int>(std::floor(found.y * f / dy));
    while (py > 0 && to_pixels(py, dy, unit) > found.y) --py;
    const int yo = to_pixels(py, dy, unit);
    const int need_h = found.y + found.height - yo;
    int sh = std::max(1, static_cast<int>(std::floor(need_h * f / dy)));
    while (to_pixels(sh, dy, unit) < need_h) ++sh;
    out[0] = px, out[1] = py, out[2] = sw, out[3] = sh;
}

std::string region_text(const int (&r)[4]) {
    return std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," + std::to_string(r[3]);
}

imageio::DibPtr cut_out(const BITMAPINFOHEADER* page, const BarRegion& r) {
    imageio::DibPtr grey;
    if (page->biBitCount < 8) {
        grey.reset(common::convert_to_grey8(page));
        if (!grey) return nullptr;
        page = grey.get();
    }
    const int depth = page->biBitCount;
    if (r.width < 1 || r.height < 1 || r.x < 0 || r.y < 0 || r.x + r.width > page->biWidth ||
        r.y + r.height > page->biHeight)
        return nullptr;
    imageio::DibPtr out(common::new_dib(r.width, r.height, depth, page->biXPelsPerMeter, page->biYPelsPerMeter));
    if (!out) return nullptr;
    const auto in_stride = static_cast<std::size_t>(common::row_stride(depth, page->biWidth));
    const auto out_stride = static_cast<std::size_t>(common::row_stride(depth, r.width));
    const std::size_t pixel = static_cast<std::size_t>(depth / 8);
    const std::uint8_t* from = common::pixel_rows(page);
    std::uint8_t* to = common::pixel_rows(out.get());
    for (int y = 0; y < r.height; ++y)
        std::memcpy(to + static_cast<std::size_t>(y) * out_stride,
                    from + static_cast<std::size_t>(r.y + y) * in_stride + static_cast<std::size_t>(r.x) * pixel,
                    static_cast<std::size_t>(r.width) * pixel);
    return out;
}

}  // namespace scantk_cli
