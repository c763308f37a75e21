#include "page_image.h"

#include <vector>

namespace tonalis {

cv::Mat unpack_rows(const BitRows& rows, cv::Size size) {
    cv::Mat image(size, CV_8UC1);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) image.at<std::uint8_t>(y, x) = rows.at(x, y) ? 255 : 0;
    }
    return image;
}

cv::Mat binarize_page_image(const cv::Mat& grey) {
    const std::size_t stride = (static_cast<std::size_t>(grey.cols) + 7) / 8;
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(grey.rows) + 1);
    const BitRows rows{bits.data(), stride};
    if (!binarize_page(grey, rows)) return {};
    return unpack_rows(rows, grey.size());
}

}  // namespace tonalis
