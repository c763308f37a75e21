// The literal chain of OpenCV operations that defines the binarization:
// one whole-image operation per step, 64-bit float matrices, filter2D,
// pow, GaussianBlur. Slow and memory hungry; the tests and the benchmark
// check the library's passes against it.
#pragma once

#include <opencv2/core.hpp>

#include "pipeline/parameters.h"

namespace tonalis {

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
cv::Mat binarize_against_background(const cv::Mat& grey, const cv::Mat& mask, int window, double k2);

// The whole chain: R (255 white, 0 black), or empty for an empty input.
cv::Mat binarize_reference(const cv::Mat& grey);

}  // namespace tonalis
