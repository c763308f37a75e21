#include "resample.h"

#include <cmath>
#include <new>

#include "common/resolution.h"
#include "page.h"

namespace scantk_py {

namespace {

constexpr int kReadable[] = {100, 200, 300};

// The resolution the tool resamples to as well.
constexpr int kTargetDpi = 300;

bool readable(int ppm) {
    for (int dpi : kReadable)
        if (ppm == common::pels_per_metre(dpi)) return true;
    return false;
}

}  // namespace

BarRegion Resampled::to_original(const BarRegion& r) const {
    return {static_cast<std::int32_t>(std::lround(r.x * x_scale)),
            static_cast<std::int32_t>(std::lround(r.y * y_scale)),
            static_cast<std::int32_t>(std::lround(r.width * x_scale)),
            static_cast<std::int32_t>(std::lround(r.height * y_scale))};
}

Resampled barcode_resolution(const BITMAPINFOHEADER* page) {
    Resampled out;
    if (page->biXPelsPerMeter == page->biYPelsPerMeter && readable(page->biYPelsPerMeter)) return out;
    if (page->biXPelsPerMeter < 1 || page->biYPelsPerMeter < 1) return out;  // the reader refuses it and says so
    out.dpi = kTargetDpi;
    out.dib = imageio::resample(page, out.dpi, out.dpi);
    if (!out.dib) throw std::bad_alloc();
    out.x_scale = static_cast<double>(page->biWidth) / out.dib->biWidth;
    out.y_scale = static_cast<double>(page->biHeight) / out.dib->biHeight;
    return out;
}

}  // namespace scantk_py
