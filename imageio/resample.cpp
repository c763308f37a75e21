// Page resampling to another resolution through OpenCV.
#include <cmath>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "common/dib.h"
#include "imageio/image_file.h"
#include "mat_dib.h"
#include "resolution.h"

namespace imageio {

DibPtr resample(const BITMAPINFOHEADER* dib, int x_dpi, int y_dpi, std::uint64_t max_pixels) {
    if (dib == nullptr || x_dpi < 1 || y_dpi < 1 || dib->biXPelsPerMeter <= 0 || dib->biYPelsPerMeter <= 0)
        return nullptr;
    std::string error;
    const cv::Mat page = dib_to_mat(dib, error);
    if (page.empty()) return nullptr;
    const double fx = dpi_to_ppm(x_dpi) / static_cast<double>(dib->biXPelsPerMeter);
    const double fy = dpi_to_ppm(y_dpi) / static_cast<double>(dib->biYPelsPerMeter);
    const double w = std::round(page.cols * fx), h = std::round(page.rows * fy);
    if (!(w >= 1 && h >= 1 && w < 1e9 && h < 1e9) || w * h > static_cast<double>(max_pixels)) return nullptr;
    cv::Mat out;
    try {
        const int method = fx * fy < 1 ? cv::INTER_AREA : cv::INTER_CUBIC;
        cv::resize(page, out, cv::Size(static_cast<int>(w), static_cast<int>(h)), 0, 0, method);
    } catch (const cv::Exception&) {
        return nullptr;
    }
    const int depth = out.channels() == 1 ? 8 : 24;
    DibPtr result(common::new_dib(out.cols, out.rows, depth, dpi_to_ppm(x_dpi), dpi_to_ppm(y_dpi)));
    if (!result) return nullptr;
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, out.cols));
    const std::size_t bytes = static_cast<std::size_t>(out.cols) * static_cast<std::size_t>(out.channels());
    std::uint8_t* rows = common::pixel_rows(result.get());
    for (int y = 0; y < out.rows; ++y)
        std::memcpy(rows + static_cast<std::size_t>(out.rows - 1 - y) * stride, out.ptr(y), bytes);
    return result;
}

}  // namespace imageio
