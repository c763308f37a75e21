#include "mat_dib.h"

#include <cstring>

#include <opencv2/imgproc.hpp>

namespace imageio {

LoadedImage mat_to_dib(const cv::Mat& image, const Resolution& resolution) {
    if (image.empty() || image.dims != 2) return {nullptr, "the image has no pixels"};
    cv::Mat eight;
    if (image.depth() == CV_8U) eight = image;
    else if (image.depth() == CV_16U) image.convertTo(eight, CV_8U, 1.0 / 257.0);
    else return {nullptr, "unsupported sample format (only 8 and 16 bits per sample are read)"};

    cv::Mat pixels;
    switch (eight.channels()) {
        case 1: pixels = eight; break;
        case 2: cv::extractChannel(eight, pixels, 0); break;
        case 3: pixels = eight; break;
        case 4: cv::cvtColor(eight, pixels, cv::COLOR_BGRA2BGR); break;
        default: return {nullptr, "unsupported number of channels: " + std::to_string(eight.channels())};
    }
    const int depth = pixels.channels() == 1 ? 8 : 24;
    DibPtr dib(common::new_dib(pixels.cols, pixels.rows, depth, resolution.x_ppm, resolution.y_ppm));
    if (!dib)
        return {nullptr, "image of " + std::to_string(pixels.cols) + " x " + std::to_string(pixels.rows) +
                             " is too large"};
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, pixels.cols));
    const std::size_t bytes = static_cast<std::size_t>(pixels.cols) * (depth / 8);
    std::uint8_t* rows = common::pixel_rows(dib.get());
    for (int y = 0; y < pixels.rows; ++y)
        std::memcpy(rows + static_cast<std::size_t>(pixels.rows - 1 - y) * stride, pixels.ptr(y), bytes);
    return {std::move(dib), {}};
}

cv::Mat dib_to_mat(const BITMAPINFOHEADER* dib, std::string& error) {
    if (dib == nullptr) {
        error = "no image";
        return {};
    }
    const int depth = dib->biBitCount;
    if (!common::dib_block_bytes(depth, dib->biWidth, dib->biHeight)) {
        error = "unsupported packed DIB (depth " + std::to_string(depth) + ", " + std::to_string(dib->biWidth) +
                " x " + std::to_string(dib->biHeight) + ")";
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
