/*
 * Settles roundings of the blurred background one pixel at a time. rounded and white first use
 * near_value, a direct weighted sum over the window, and turn to opencv_row only when that lands
 * too close to a rounding point. opencv_row filters a few estimate rows and keeps the result for
 * further pixels of the same row, so one object must not be used by several threads at once.
 */
#include "pipeline/exact_background.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "pipeline/background_rules.h"
#include "pipeline/bit_rows.h"
#include "pipeline/parameters.h"

namespace tonalis {

// Along an axis of one pixel the single tap weighs 1, so the blur leaves that axis unchanged.
BlurKernels::BlurKernels(cv::Size image)
    : width_taps(image.width == 1 ? 1 : kWindow), height_taps(image.height == 1 ? 1 : kWindow) {
    const double sigma = gaussian_sigma(kWindow);
    x = cv::getGaussianKernel(width_taps, sigma, CV_64F);
    y = cv::getGaussianKernel(height_taps, sigma, CV_64F);
}

// The image, mask and kernels are held by reference and must outlive this object.
ExactBackground::ExactBackground(const cv::Mat& boosted, const BitRows& mask, std::uint8_t paper_mean,
                                 const BlurKernels& kernels)
    : boosted_(boosted), mask_(mask), paper_mean_(paper_mean), kernels_(kernels) {
    const int radius = kWindow / 2;
    // For a width of 100, column -1 maps to 1 and column 100 to 98.
    for (int x = -radius; x < boosted.cols + radius; ++x) {
        column_index_.push_back(cv::borderInterpolate(x, boosted.cols, cv::BORDER_REFLECT_101));
    }
}

void ExactBackground::estimate_row(int y, std::uint8_t* out) const {
    const std::uint8_t* grey = boosted_.ptr<std::uint8_t>(y);
    const std::uint8_t* bits = mask_.row(y);
    // The multiplication copies the mean into all eight bytes of the word.
    const std::uint64_t fill = paper_mean_ * std::uint64_t{0x0101010101010101};
    int x = 0;
    // Eight pixels a word: paper bytes from the grey, the others the fill.
    for (; x + 8 <= boosted_.cols; x += 8) {
        const std::uint64_t paper = byte_mask(bits[x >> 3]);
        std::uint64_t g;
        std::memcpy(&g, grey + x, 8);
        const std::uint64_t e = (g & paper) | (fill & ~paper);
        std::memcpy(out + x, &e, 8);
    }
    // The last pixels, fewer than eight, go singly: a whole word would run past the row's end.
    for (; x < boosted_.cols; ++x) out[x] = mask_.at(x, y) ? grey[x] : paper_mean_;
}

double ExactBackground::near_value(int x, int y) const {
    const int rx = kernels_.width_taps / 2;
    const int ry = kernels_.height_taps / 2;
    const int radius = kWindow / 2;
    double total = 0;
    for (int j = 0; j < kernels_.height_taps; ++j) {
        const int yy = cv::borderInterpolate(y + j - ry, boosted_.rows, cv::BORDER_REFLECT_101);
        const std::uint8_t* grey = boosted_.ptr<std::uint8_t>(yy);
        double line = 0;
        for (int i = 0; i < kernels_.width_taps; ++i) {
            // Adding the radius turns column -4 into index 0. With a single tap rx is 0, so the
            // entry is x itself.
            const int xx = column_index_[static_cast<std::size_t>(x + i - rx + radius)];
            const double v = mask_.at(xx, yy) ? grey[xx] : paper_mean_;
            line += kernels_.x.at<double>(i) * v;
        }
        total += kernels_.y.at<double>(j) * line;
    }
    return total;
}

// The returned row is valid until another row is asked for.
const double* ExactBackground::opencv_row(int y) {
    if (y != cached_row_) {
        // The estimate rows the row's window reaches, headed from the image's
        // own top row when the window reaches it, so that OpenCV reflects at
        // the image's edges and reads true neighbours everywhere else.
        const int radius = kernels_.height_taps / 2;
        // With 9 taps, row 2 needs rows 0 to 6 and row 50 needs rows 46 to 54, fewer where the
        // image ends.
        const int top = std::max(0, y - radius);
        const int bottom = std::min(boosted_.rows, y + radius + 1);
        estimate_rows_.create(bottom - top, boosted_.cols, CV_8UC1);
        for (int r = top; r < bottom; ++r) estimate_row(r, estimate_rows_.ptr<std::uint8_t>(r - top));
        // Only row y is filtered, but as a range of a larger matrix it lets OpenCV read the rows
        // around it.
        cv::sepFilter2D(estimate_rows_.rowRange(y - top, y - top + 1), cached_, CV_64F, kernels_.x, kernels_.y,
                        cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
        cached_row_ = y;
    }
    return cached_.ptr<double>(0);
}

int ExactBackground::rounded(int x, int y) {
    const double b = near_value(x, y);
    // 100.3 is 0.2 away from the half and rounds to 100 here; 100.5 goes to OpenCV's row, where
    // saturate_cast takes halves to the even number.
    if (std::abs(b - std::floor(b) - 0.5) >= kTieDistance) {
        return static_cast<int>(std::clamp(std::floor(b + 0.5), 0.0, 255.0));
    }
    return cv::saturate_cast<std::uint8_t>(opencv_row(y)[x]);
}

bool ExactBackground::white(int x, int y, double factor) {
    const int grey = boosted_.ptr<std::uint8_t>(y)[x];
    // No 8-bit threshold is below 0, so a grey of 0 can never exceed it.
    if (grey == 0) return false;
    const double threshold = near_value(x, y) * factor;
    // Grey exceeds the rounded threshold when the threshold is below grey - 0.5. For grey 120, a
    // threshold of 119.2 gives -0.3 and white, 119.6 gives 0.1 and black.
    const double distance = threshold - (grey - 0.5);
    if (std::abs(distance) >= kTieDistance) return distance < 0;
    // On an exact half parity decides: 119.5 rounds to 120, so grey 120 is not white, while 118.5
    // rounds to 118 and grey 119 is.
    return grey > cv::saturate_cast<std::uint8_t>(opencv_row(y)[x] * factor);
}

}  // namespace tonalis
