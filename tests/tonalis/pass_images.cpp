#include "pass_images.h"

#include "page_image.h"
#include "pipeline/bit_rows.h"
#include "pipeline/exact_background.h"

namespace tonalis_test {

cv::Mat fast_boost(const cv::Mat& grey) {
    cv::Mat boosted(grey.size(), CV_8UC1);
    tonalis::boost_rows(grey, boosted, 0, grey.rows);
    return boosted;
}

std::vector<std::uint8_t> packed(const cv::Mat& mask) {
    const std::size_t stride = (static_cast<std::size_t>(mask.cols) + 7) / 8;
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(mask.rows));
    for (int y = 0; y < mask.rows; ++y) {
        tonalis::pack_flags(mask.ptr<std::uint8_t>(y), mask.cols, bits.data() + y * stride);
    }
    return bits;
}

cv::Mat fast_mask(const cv::Mat& boosted, tonalis::PaperTally& tally) {
    const std::size_t stride = (static_cast<std::size_t>(boosted.cols) + 7) / 8;
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(boosted.rows));
    const tonalis::BitRows rows{bits.data(), stride};
    tally = tonalis::mask_rows(boosted, 0, boosted.rows, rows);
    return tonalis::unpack_rows(rows, boosted.size());
}

FastSurface fast_surface(const cv::Mat& boosted, const cv::Mat& mask, std::uint8_t paper_mean) {
    std::vector<std::uint8_t> bits = packed(mask);
    const tonalis::BitRows rows{bits.data(), (static_cast<std::size_t>(mask.cols) + 7) / 8};
    const tonalis::BlurKernels kernels(boosted.size());
    tonalis::ExactBackground exact(boosted, rows, paper_mean, kernels);
    FastSurface out;
    out.surface.resize(boosted.total());
    out.contrast = tonalis::background_rows(exact, 0, boosted.rows, out.surface.data());
    return out;
}

}  // namespace tonalis_test
