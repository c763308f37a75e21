#include "resample.h"

#include <cmath>
#include <new>

#include <opencv2/imgproc.hpp>

#include "common/dib.h"
#include "page.h"

namespace scantk_py {

namespace {

constexpr int kReadable[] = {100, 200, 300};

bool readable(int ppm) {
    for (int dpi : kReadable)
        if (ppm == pels_per_metre(dpi)) return true;
    return false;
}

int target_dpi(int ppm) {
    const double dpi = ppm * 0.0254;
    for (int d : kReadable)
        if (d >= dpi - 0.5) return d;
    return kReadable[2];
}

}  // namespace

BarRegion Resampled::to_original(const BarRegion& r) const {
    return {static_cast<std::int32_t>(std::lround(r.x * x_scale)), static_cast<std::int32_t>(std::lround(r.y * y_scale)),
            static_cast<std::int32_t>(std::lround(r.width * x_scale)),
            static_cast<std::int32_t>(std::lround(r.height * y_scale))};
}

Resampled barcode_resolution(const BITMAPINFOHEADER* page) {
    Resampled out;
    if (page->biXPelsPerMeter == page->biYPelsPerMeter && readable(page->biYPelsPerMeter)) return out;
    if (page->biXPelsPerMeter < 1 || page->biYPelsPerMeter < 1) return out;  // the reader refuses it and says so
    imageio::DibPtr grey;
    if (page->biBitCount != 8 && page->biBitCount != 24) {
        grey.reset(common::convert_to_grey8(page));
        if (!grey) throw std::bad_alloc();
        page = grey.get();
    }
    out.dpi = target_dpi(page->biYPelsPerMeter);
    const int ppm = pels_per_metre(out.dpi);
    const double fx = static_cast<double>(ppm) / page->biXPelsPerMeter;
    const double fy = static_cast<double>(ppm) / page->biYPelsPerMeter;
    const int width = std::max(1, static_cast<int>(std::lround(page->biWidth * fx)));
    const int height = std::max(1, static_cast<int>(std::lround(page->biHeight * fy)));
    const int depth = page->biBitCount;
    // Rows are resampled in storage order; the scaling is the same either way up.
    const cv::Mat source(page->biHeight, page->biWidth, depth == 8 ? CV_8UC1 : CV_8UC3,
                         const_cast<std::uint8_t*>(common::pixel_rows(page)),
                         static_cast<std::size_t>(common::row_stride(depth, page->biWidth)));
    out.dib.reset(common::new_dib(width, height, depth, ppm, ppm));
    if (!out.dib) throw std::bad_alloc();
    cv::Mat target(height, width, source.type(), common::pixel_rows(out.dib.get()),
                   static_cast<std::size_t>(common::row_stride(depth, width)));
    cv::resize(source, target, target.size(), 0, 0, fx < 1 && fy < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    out.x_scale = static_cast<double>(page->biWidth) / width;
    out.y_scale = static_cast<double>(page->biHeight) / height;
    return out;
}

}  // namespace scantk_py
