#include <algorithm>
#include <cstdint>
#include <vector>

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include "pipeline/background_rules.h"
#include "pipeline/fused_stages.h"
#include "pipeline/row_strips.h"

namespace tonalis {
namespace {

// rounded[x] = saturate_cast<uchar>(row[x] * factor) for one row, four
// pixels at a time where the processor allows; the products are the same
// IEEE products either way.
void round_row(const double* row, double factor, int width, std::int32_t* rounded) {
    int x = 0;
#if CV_SIMD128_64F
    const cv::v_float64x2 f = cv::v_setall_f64(factor);
    const cv::v_int32x4 low = cv::v_setzero_s32();
    const cv::v_int32x4 high = cv::v_setall_s32(255);
    for (; x + 4 <= width; x += 4) {
        const cv::v_int32x4 r =
            cv::v_round(cv::v_load(row + x) * f, cv::v_load(row + x + 2) * f);
        cv::v_store(rounded + x, cv::v_min(cv::v_max(r, low), high));
    }
#endif
    for (; x < width; ++x) rounded[x] = cv::saturate_cast<std::uint8_t>(row[x] * factor);
}

}  // namespace

cv::Mat blur_background(const cv::Mat& estimate8, int window) {
    // The same kernels GaussianBlur builds for this size and sigma, applied
    // to the 8-bit estimate straight into 64-bit floats: the row pass sees
    // the same values as after a conversion to floats, so the result is
    // that of GaussianBlur on the converted image, without the converted
    // copy. Strips read their neighbours' rows through the parent image, so
    // only the true image edges are reflected.
    const double sigma = gaussian_sigma(window);
    if (estimate8.rows == 1 || estimate8.cols == 1) {
        // GaussianBlur shortens the kernel across a single row or column;
        // these images are tiny, so take the literal route.
        cv::Mat background;
        estimate8.convertTo(background, CV_64F);
        cv::GaussianBlur(background, background, cv::Size(window, window), sigma, sigma,
                         cv::BORDER_REFLECT_101);
        return background;
    }
    const cv::Mat kernel = cv::getGaussianKernel(window, sigma, CV_64F);
    cv::Mat background(estimate8.size(), CV_64FC1);
    for_each_strip(estimate8.rows, [&](int first, int end, int) {
        cv::Mat out = background.rowRange(first, end);
        cv::sepFilter2D(estimate8.rowRange(first, end), out, CV_64F, kernel, kernel,
                        cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
    });
    return background;
}

cv::Mat binarize_against_background_fused(const cv::Mat& grey, const cv::Mat& mask,
                                          const PaperTally& tally, int window, double k2) {
    if (grey.empty() || mask.empty() || grey.size() != mask.size()) return {};
    const int width = grey.cols;
    const std::uint8_t paper_mean =
        truncated_mean(static_cast<double>(tally.grey_sum), static_cast<double>(tally.count));

    // Paper keeps its grey, ink takes the paper mean.
    cv::Mat estimate(grey.size(), CV_8UC1);
    for_each_strip(grey.rows, [&](int first, int end, int) {
        for (int y = first; y < end; ++y) {
            const std::uint8_t* g = grey.ptr<std::uint8_t>(y);
            const std::uint8_t* m = mask.ptr<std::uint8_t>(y);
            std::uint8_t* e = estimate.ptr<std::uint8_t>(y);
            for (int x = 0; x < width; ++x) e[x] = m[x] ? g[x] : paper_mean;
        }
    });
    const cv::Mat background = blur_background(estimate, window);
    estimate.release();

    // Mean contrast of the ink pixels against the rounded background.
    std::vector<std::int64_t> strip_sums(static_cast<std::size_t>(strip_count(grey.rows)), 0);
    for_each_strip(grey.rows, [&](int first, int end, int strip) {
        std::vector<std::int32_t> rounded(static_cast<std::size_t>(width));
        std::int64_t sum = 0;
        for (int y = first; y < end; ++y) {
            const std::uint8_t* g = grey.ptr<std::uint8_t>(y);
            const std::uint8_t* m = mask.ptr<std::uint8_t>(y);
            // The 8-bit background (a product by 1 is exact).
            round_row(background.ptr<double>(y), 1.0, width, rounded.data());
            for (int x = 0; x < width; ++x) {
                const int contrast = std::max(rounded[x] - static_cast<int>(g[x]), 0);
                sum += m[x] ? 0 : contrast;
            }
        }
        strip_sums[static_cast<std::size_t>(strip)] = sum;
    });
    std::int64_t ink_sum = 0;
    for (std::int64_t s : strip_sums) ink_sum += s;
    const std::int64_t ink_count = static_cast<std::int64_t>(grey.total()) - tally.count;
    const std::uint8_t ink_mean =
        truncated_mean(static_cast<double>(ink_sum), static_cast<double>(ink_count));

    cv::Mat result(grey.size(), CV_8UC1);
    if (paper_mean == 0) {
        // The threshold is 0 everywhere.
        cv::compare(grey, cv::Scalar(0), result, cv::CMP_GT);
        return result;
    }
    const double factor = background_factor(paper_mean, ink_mean, k2);
    for_each_strip(grey.rows, [&](int first, int end, int) {
        std::vector<std::int32_t> threshold(static_cast<std::size_t>(width));
        for (int y = first; y < end; ++y) {
            const std::uint8_t* g = grey.ptr<std::uint8_t>(y);
            std::uint8_t* r = result.ptr<std::uint8_t>(y);
            round_row(background.ptr<double>(y), factor, width, threshold.data());
            for (int x = 0; x < width; ++x) r[x] = g[x] > threshold[x] ? 255 : 0;
        }
    });
    return result;
}

}  // namespace tonalis
