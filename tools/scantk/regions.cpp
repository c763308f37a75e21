#include "regions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/dib.h"
#include "options.h"

namespace scantk_cli {

namespace {

// The unit argument of Stripelon's calls: 1 for inches, 0 for millimetres.
int library_unit(Unit unit) { return unit == Unit::in ? 1 : 0; }

float unit_factor(Unit unit) { return unit == Unit::in ? 1.0f : 25.4f; }

}  // namespace

bool parse_unit(const std::string& text, Unit& unit) {
    if (text == "mm") unit = Unit::mm;
    else if (text == "in") unit = Unit::in;
    else if (text == "px") unit = Unit::px;
    else return false;
    return true;
}

const char* unit_name(Unit unit) { return unit == Unit::mm ? "mm" : unit == Unit::in ? "in" : "px"; }

namespace {

// Pixels of the page per unit, across or down.
double pixels_per_unit(Unit unit, int ppm) { return unit == Unit::in ? ppm * 0.0254 : ppm / 1000.0; }

// Page pixels per pixel of the image as shown (not 1 when the page was
// resampled for the library).
double scale_x(const PageFrame& f) { return f.shown_width > 0 ? double(f.page->biWidth) / f.shown_width : 1.0; }
double scale_y(const PageFrame& f) { return f.shown_height > 0 ? double(f.page->biHeight) / f.shown_height : 1.0; }

// Millimetres to two decimals, inches to three (a hundredth of a pixel at
// 300 dpi and more), without the zeros that say nothing ("12.5", "3").
std::string decimal_text(double v, Unit unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", unit == Unit::in ? 3 : 2, v);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

}  // namespace

std::string parse_user_region(const std::string& text, Unit unit, UserRegion& out) {
    const bool whole = unit == Unit::px;
    double v[4];
    const bool ok = parse_four(text, whole, v) && v[0] >= 0 && v[1] >= 0;
    if (ok && (v[2] < (whole ? 1 : 0) || v[3] < (whole ? 1 : 0) || v[2] <= 0 || v[3] <= 0))
        return "the region " + text + " is empty: W and H must be " + (whole ? "1 or more" : "above 0");
    if (!ok)
        return std::string("--region needs X,Y,W,H in ") + unit_name(unit) + " from the top-left corner (" +
               (whole ? "whole numbers, X and Y 0 or more, W and H 1 or more" : "X and Y 0 or more, W and H above 0") +
               "), not '" + text + "'";
    out.unit = unit;
    for (int i = 0; i < 4; ++i) out.v[i] = v[i];
    return {};
}

BarRegion page_region(const PageFrame& frame, const UserRegion& region) {
    const int W = frame.page->biWidth, H = frame.page->biHeight;
    double x0, x1, top0, top1;  // page pixels, rows counted from the top
    if (region.unit == Unit::px) {
        const double sx = scale_x(frame), sy = scale_y(frame);
        x0 = std::floor(region.v[0] * sx), x1 = std::ceil((region.v[0] + region.v[2]) * sx);
        top0 = std::floor(region.v[1] * sy), top1 = std::ceil((region.v[1] + region.v[3]) * sy);
    } else {
        const double kx = pixels_per_unit(region.unit, frame.page->biXPelsPerMeter);
        const double ky = pixels_per_unit(region.unit, frame.page->biYPelsPerMeter);
        x0 = std::round(region.v[0] * kx), x1 = std::round((region.v[0] + region.v[2]) * kx);
        top0 = std::round(region.v[1] * ky), top1 = std::round((region.v[1] + region.v[3]) * ky);
    }
    x0 = std::max(x0, 0.0), top0 = std::max(top0, 0.0);
    x1 = std::min(x1, double(W)), top1 = std::min(top1, double(H));
    if (x1 <= x0 || top1 <= top0) return {0, 0, 0, 0};
    return {int(x0), H - int(top1), int(x1 - x0), int(top1 - top0)};
}

void shown_pixels(const PageFrame& frame, const BarRegion& r, int (&v)[4]) {
    const double top = frame.page->biHeight - r.y - r.height;  // rows counted from the top
    const double sx = scale_x(frame), sy = scale_y(frame);
    const int x0 = int(std::floor(r.x / sx)), y0 = int(std::floor(top / sy));
    const int x1 = std::min(frame.shown_width, int(std::ceil((r.x + r.width) / sx)));
    const int y1 = std::min(frame.shown_height, int(std::ceil((top + r.height) / sy)));
    v[0] = x0, v[1] = y0, v[2] = x1 - x0, v[3] = y1 - y0;
}

std::string user_region_text(const PageFrame& frame, const BarRegion& r, Unit unit) {
    if (unit == Unit::px) {
        int v[4];
        shown_pixels(frame, r, v);
        return region_text(v);
    }
    const double top = frame.page->biHeight - r.y - r.height;
    const double kx = pixels_per_unit(unit, frame.page->biXPelsPerMeter);
    const double ky = pixels_per_unit(unit, frame.page->biYPelsPerMeter);
    return decimal_text(r.x / kx, unit) + "," + decimal_text(top / ky, unit) + "," + decimal_text(r.width / kx, unit) +
           "," + decimal_text(r.height / ky, unit);
}

void add_region_keys(const PageFrame& frame, const BarRegion& r, JsonWriter& json) {
    int v[4];
    shown_pixels(frame, r, v);
    json.key("x").number(static_cast<long long>(v[0]));
    json.key("y").number(static_cast<long long>(v[1]));
    json.key("width").number(static_cast<long long>(v[2]));
    json.key("height").number(static_cast<long long>(v[3]));
}

void sievra_region(const PageFrame& frame, const UserRegion& region, float (&mm)[4]) {
    const BarRegion r = page_region(frame, region);
    const double per_mm = frame.page->biXPelsPerMeter / 1000.0;
    mm[0] = static_cast<float>(r.x / per_mm);
    mm[1] = static_cast<float>(r.y / per_mm);
    mm[2] = static_cast<float>(r.width / per_mm);
    mm[3] = static_cast<float>(r.height / per_mm);
}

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
    BarRegion pixels{0, 0, 0, 0};
    if (stp_region_pixels(page, library_unit(unit), region[0], region[1], region[2], region[3], &pixels) != STP_OK)
        return {0, 0, 0, 0};
    return pixels;
}

BarRegion whole_page_pixels(const BITMAPINFOHEADER* page) {
    BarRegion pixels{0, 0, 0, 0};
    if (stp_region_pixels(page, 0, -1, -1, -1, -1, &pixels) != STP_OK) return {0, 0, 0, 0};
    return pixels;
}

void region_in_unit(const BITMAPINFOHEADER* page, const BarRegion& found, Unit unit, int (&out)[4]) {
    if (unit == Unit::px) {
        out[0] = found.x, out[1] = found.y, out[2] = found.width, out[3] = found.height;
        return;
    }
    out[0] = out[1] = out[2] = out[3] = 0;
    const int u = library_unit(unit);
    const auto across = [&](int length) { return stp_length_pixels(page, u, length, 0); };
    const auto down = [&](int length) { return stp_length_pixels(page, u, length, 1); };
    // The library's dots per inch: the pixels of one inch.
    const int dx = stp_length_pixels(page, 1, 1, 0), dy = stp_length_pixels(page, 1, 1, 1);
    if (dx < 1 || dy < 1) return;  // a page the library refuses: no request reads it
    const int W = page->biWidth;
    const float f = unit_factor(unit);
    const int right_gap = std::max(0, W - found.x - found.width);
    int px = static_cast<int>(std::floor(right_gap * f / dx));
    while (px > 0 && across(px) > right_gap) --px;
    const int xo = across(px);
    const int need_w = W - xo - found.x - STP_REGION_MARGIN;
    int sw = std::max(0, static_cast<int>(std::floor(need_w * f / dx)));
    while (across(sw) < need_w) ++sw;
    int py = static_cast<int>(std::floor(found.y * f / dy));
    while (py > 0 && down(py) > found.y) --py;
    const int yo = down(py);
    const int need_h = found.y + found.height - yo;
    int sh = std::max(1, static_cast<int>(std::floor(need_h * f / dy)));
    while (down(sh) < need_h) ++sh;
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
