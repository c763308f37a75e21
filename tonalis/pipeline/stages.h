// The stages of the grey-to-1-bit pipeline, each one OpenCV operation (or a
// short chain of them) over the whole image, in the order DOvuridi runs
// them. All images are one channel, the input's size, rows in the input's
// storage order.
#pragma once

#include <opencv2/core.hpp>

namespace tonalis {

// Parameters of the pipeline.
inline constexpr int kDilationSize = 5;      // background by 5 x 5 maximum
inline constexpr double kBoostWeight = 0.2;  // share of (maximum - grey) taken off
inline constexpr int kWindow = 9;            // local statistics and blur window
inline constexpr double kSauvolaRange = 128; // R: dynamic range of the deviation
inline constexpr double kSauvolaK = 0.2;     // k
inline constexpr double kBackgroundK = 0.5;  // k2: share of the ink contrast

// S := S - round(0.2 * (max5x5(S) - S)), saturated: pixels darker than their
// neighbourhood get darker. 8-bit in, 8-bit out.
cv::Mat boost_contrast(const cv::Mat& grey);

// Local mean and standard deviation over a window x window neighbourhood
// (replicated border), both 64-bit float. A variance that rounding leaves
// slightly negative counts as 0.
struct LocalStats {
    cv::Mat mean;
    cv::Mat deviation;
};
LocalStats local_mean_sd(const cv::Mat& grey, int window);

// 255 where grey > round(mean * (1 + k * (deviation / R - 1))), else 0.
// Empty when an input is empty.
cv::Mat sauvola_mask(const cv::Mat& grey, const LocalStats& stats, double range, double k);

// The final decision against a blurred background estimate: 255 (white)
// where grey is above the threshold, else 0. Empty when an input is empty.
cv::Mat binarize_against_background(const cv::Mat& grey, const cv::Mat& mask, int window,
                                    double k2);

}  // namespace tonalis
