#include "mat_dib.h"

#include <cstring>

#include <opencv2/imgproc.hpp>

namespace imageio {

cv::Mat dib_to_mat(const BITMAPINFOHEADER* dib, std::string& error) {
    if (dib == nullptr) {
        error = "no image";
        return {};
    }
    const int depth = dib->biBitCount;
    if (!common::dib_block_bytes(depth, dib->biWidth, dib->biHeight)) {
        error = "unsupported packed DIB (depth " + std::to_string(depth) + ", " + std::to_string(dib->biWidth) + " x " +
                std::to_string(dib->biHeight) + ")";
        return {};
    }
    const int w = dib->biWidth, h = dib->biHeight;
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, w));
    const std::uint8_t* rows = common::pixel_rows(dib);
    cv::Mat out(h, w, depth >= 24 ? CV_8UC3 : CV_8UC1);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = rows + static_cast<std::size_t>(h - 1 - y) * stride;
        std::uint8_t* o = out.ptr(y);
        for (int x = 0; x < w; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            switch (depth) {
                case 1: o[ux] = common::read_pixel(1, in, 0, x, 0) ? 255 : 0; break;
                case 4: o[ux] = static_cast<std::uint8_t>(17 * common::read_pixel(4, in, 0, x, 0)); break;
                case 8: o[ux] = in[ux]; break;
                default: std::memcpy(o + 3 * ux, in + (depth / 8) * ux, 3); break;
            }
        }
    }
    return out;
}

}  // namespace imageio
