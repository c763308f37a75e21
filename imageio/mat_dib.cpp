#include "mat_dib.h"

#include <cstring>

#include <opencv2/imgproc.hpp>

#include "common/grey_conversion.h"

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
        if (depth < 24) {
            common::grey_row(depth, in, w, common::kGrey8Step17, o);
            continue;
        }
        // Colour stays colour: the first three bytes of each pixel.
        const auto bytes = static_cast<std::size_t>(depth / 8);
        for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x) std::memcpy(o + 3 * x, in + bytes * x, 3);
    }
    return out;
}

}  // namespace imageio
