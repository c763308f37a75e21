#include "resample.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/resolution.h"

namespace scantk_py {

namespace {

// Pixels of the page read per pixel of the page shown.
double scale_x(const Frame& f) { return f.shown_width > 0 ? double(f.read->biWidth) / f.shown_width : 1.0; }
double scale_y(const Frame& f) { return f.shown_height > 0 ? double(f.read->biHeight) / f.shown_height : 1.0; }

}  // namespace

std::vector<int> barcode_resolutions() {
    std::vector<int> dpi;
    for (const std::int32_t ppm : common::accepted_resolutions(stp_accepted_resolutions))
        dpi.push_back(common::dots_per_inch(ppm));
    return dpi;
}

Resampled barcode_resolution(const BITMAPINFOHEADER* page) {
    Resampled out;
    const std::span<const std::int32_t> readable = common::accepted_resolutions(stp_accepted_resolutions);
    if (common::resolution_accepted(readable, page->biXPelsPerMeter, page->biYPelsPerMeter)) return out;
    if (page->biXPelsPerMeter < 1 || page->biYPelsPerMeter < 1) return out;  // the reader refuses it and says so
    // The finest the reader takes, as the tool resamples to.
    out.dpi = common::dots_per_inch(readable.back());
    out.dib = imageio::resample(page, out.dpi, out.dpi);
    if (!out.dib) throw std::bad_alloc();
    return out;
}

BarRegion page_rect(const Frame& frame, const std::array<int, 4>& shown) {
    const int W = frame.read->biWidth, H = frame.read->biHeight;
    const double sx = scale_x(frame), sy = scale_y(frame);
    const double x0 = std::max(0.0, std::floor(shown[0] * sx));
    const double x1 = std::min(double(W), std::ceil((double(shown[0]) + shown[2]) * sx));
    const double top0 = std::max(0.0, std::floor(shown[1] * sy));
    const double top1 = std::min(double(H), std::ceil((double(shown[1]) + shown[3]) * sy));
    if (x1 <= x0 || top1 <= top0) return {0, 0, 0, 0};
    return {int(x0), H - int(top1), int(x1 - x0), int(top1 - top0)};
}

std::array<int, 4> shown_rect(const Frame& frame, const BarRegion& r) {
    const double top = double(frame.read->biHeight) - r.y - r.height;  // rows counted from the top
    const double sx = scale_x(frame), sy = scale_y(frame);
    const int x0 = int(std::floor(r.x / sx)), y0 = int(std::floor(top / sy));
    const int x1 = std::min(frame.shown_width, int(std::ceil((r.x + r.width) / sx)));
    const int y1 = std::min(frame.shown_height, int(std::ceil((top + r.height) / sy)));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace scantk_py
