#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include "pipeline/background_rules.h"
#include "pipeline/fused_stages.h"
#include "pipeline/row_strips.h"
#include "pipeline/stages.h"

namespace tonalis {
namespace {

// Rows blurred at a time: the blurred rows (64-bit) of a piece stay in the
// cache while they are used, and no image-sized float surface is ever
// allocated. The surface is blurred twice, once for the ink contrast and
// once for the decision, which costs less than writing and reading it.
constexpr int kPieceRows = 64;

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

// Blurs the 8-bit background estimate piece by piece. The estimate is
// made on the fly for the rows a piece needs (its own and `radius` rows on
// each side), so that OpenCV reads true neighbours inside the image and
// reflects only at the image's own edges: each blurred row is exactly the
// row of the whole-image blur.
class PieceBlur {
public:
    // make_row(y, out) writes estimate row y (width bytes).
    template <class MakeRow>
    PieceBlur(int rows, int width, int window, MakeRow make_row)
        : rows_(rows), width_(width), radius_(window / 2),
          kernel_(cv::getGaussianKernel(window, gaussian_sigma(window), CV_64F)),
          estimate_(kPieceRows + 2 * radius_, width, CV_8UC1),
          surface_(kPieceRows, width, CV_64FC1),
          make_row_([make_row](int y, std::uint8_t* out) { make_row(y, out); }) {}

    // The blurred rows [first, end), end - first <= kPieceRows; valid
    // until the next call.
    cv::Mat blur(int first, int end) {
        const int top = std::max(0, first - radius_);
        const int bottom = std::min(rows_, end + radius_);
        // Headers of exactly these rows: OpenCV must not see the scratch
        // rows beyond them as image rows.
        cv::Mat estimate(bottom - top, width_, CV_8UC1, estimate_.data);
        for (int y = top; y < bottom; ++y) make_row_(y, estimate.ptr<std::uint8_t>(y - top));
        cv::Mat surface(end - first, width_, CV_64FC1, surface_.data);
        cv::sepFilter2D(estimate.rowRange(first - top, end - top), surface, CV_64F, kernel_,
                        kernel_, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
        return surface;
    }

private:
    int rows_;
    int width_;
    int radius_;
    cv::Mat kernel_;
    cv::Mat estimate_;
    cv::Mat surface_;
    std::function<void(int, std::uint8_t*)> make_row_;
};

// Runs job(piece_blur, first, end) over pieces of every row strip.
template <class MakeRow, class Job>
void for_each_piece(int rows, int width, int window, MakeRow make_row, Job job) {
    for_each_strip(rows, [&](int first, int end, int strip) {
        PieceBlur pieces(rows, width, window, make_row);
        for (int y = first; y < end; y += kPieceRows) {
            job(pieces, y, std::min(end, y + kPieceRows), strip);
        }
    });
}

}  // namespace

cv::Mat blur_background(const cv::Mat& estimate8, int window) {
    if (estimate8.rows == 1 || estimate8.cols == 1) {
        // GaussianBlur shortens the kernel across a single row or column;
        // these images are tiny, so take the literal route.
        const double sigma = gaussian_sigma(window);
        cv::Mat background;
        estimate8.convertTo(background, CV_64F);
        cv::GaussianBlur(background, background, cv::Size(window, window), sigma, sigma,
                         cv::BORDER_REFLECT_101);
        return background;
    }
    cv::Mat background(estimate8.size(), CV_64FC1);
    const std::size_t row_bytes = static_cast<std::size_t>(estimate8.cols);
    auto copy_row = [&](int y, std::uint8_t* out) {
        std::memcpy(out, estimate8.ptr<std::uint8_t>(y), row_bytes);
    };
    for_each_piece(estimate8.rows, estimate8.cols, window, copy_row,
                   [&](PieceBlur& pieces, int first, int end, int) {
                       pieces.blur(first, end).copyTo(background.rowRange(first, end));
                   });
    return background;
}

cv::Mat binarize_against_background_fused(const cv::Mat& grey, const cv::Mat& mask,
                                          const PaperTally& tally, int window, double k2) {
    if (grey.empty() || mask.empty() || grey.size() != mask.size()) return {};
    if (grey.rows == 1 || grey.cols == 1) {
        return binarize_against_background(grey, mask, window, k2);
    }
    const int width = grey.cols;
    const std::uint8_t paper_mean =
        truncated_mean(static_cast<double>(tally.grey_sum), static_cast<double>(tally.count));
    cv::Mat result(grey.size(), CV_8UC1);
    if (paper_mean == 0) {
        // The threshold is 0 everywhere.
        cv::compare(grey, cv::Scalar(0), result, cv::CMP_GT);
        return result;
    }

    // Paper keeps its grey, ink takes the paper mean.
    auto estimate_row = [&](int y, std::uint8_t* out) {
        const std::uint8_t* g = grey.ptr<std::uint8_t>(y);
        const std::uint8_t* m = mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < width; ++x) out[x] = m[x] ? g[x] : paper_mean;
    };

    // Mean contrast of the ink pixels against the rounded background.
    std::vector<std::int64_t> strip_sums(static_cast<std::size_t>(strip_count(grey.rows)), 0);
    for_each_piece(grey.rows, width, window, estimate_row,
                   [&](PieceBlur& pieces, int first, int end, int strip) {
                       const cv::Mat surface = pieces.blur(first, end);
                       std::vector<std::int32_t> rounded(static_cast<std::size_t>(width));
                       std::int64_t sum = 0;
                       for (int y = first; y < end; ++y) {
                           const std::uint8_t* g = grey.ptr<std::uint8_t>(y);
                           const std::uint8_t* m = mask.ptr<std::uint8_t>(y);
                           // The 8-bit background (a product by 1 is exact).
                           round_row(surface.ptr<double>(y - first), 1.0, width, rounded.data());
                           for (int x = 0; x < width; ++x) {
                               const int contrast = std::max(rounded[x] - static_cast<int>(g[x]), 0);
                               sum += m[x] ? 0 : contrast;
                           }
                       }
                       strip_sums[static_cast<std::size_t>(strip)] += sum;
                   });
    std::int64_t ink_sum = 0;
    for (std::int64_t s : strip_sums) ink_sum += s;
    const std::int64_t ink_count = static_cast<std::int64_t>(grey.total()) - tally.count;
    const std::uint8_t ink_mean =
        truncated_mean(static_cast<double>(ink_sum), static_cast<double>(ink_count));

    // The decision against the scaled background, blurred again.
    const double factor = background_factor(paper_mean, ink_mean, k2);
    for_each_piece(grey.rows, width, window, estimate_row,
                   [&](PieceBlur& pieces, int first, int end, int) {
                       const cv::Mat surface = pieces.blur(first, end);
                       std::vector<std::int32_t> threshold(static_cast<std::size_t>(width));
                       for (int y = first; y < end; ++y) {
                           const std::uint8_t* g = grey.ptr<std::uint8_t>(y);
                           std::uint8_t* r = result.ptr<std::uint8_t>(y);
                           round_row(surface.ptr<double>(y - first), factor, width, threshold.data());
                           for (int x = 0; x < width; ++x) r[x] = g[x] > threshold[x] ? 255 : 0;
                       }
                   });
    return result;
}

}  // namespace tonalis
