// The fused forms of the mask and background stages that binarize_page
// runs. Each gives exactly the matrix of its literal counterpart in
// stages.h; the tests compare them.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

namespace tonalis {

// Totals gathered while building the mask: grey sum and count of the paper
// pixels (mask 255).
struct PaperTally {
    std::int64_t grey_sum = 0;
    std::int64_t count = 0;
};

// sauvola_mask(grey, local_mean_sd(grey, window), range, k) from exact
// integer window sums (replicated border), row strips in parallel.
cv::Mat sauvola_mask_fused(const cv::Mat& grey, int window, double range, double k,
                           PaperTally& tally);

// binarize_against_background(grey, mask, window, k2) given the paper
// totals of the mask; the background surface is made and blurred piece by
// piece, never as a whole image.
cv::Mat binarize_against_background_fused(const cv::Mat& grey, const cv::Mat& mask,
                                          const PaperTally& tally, int window, double k2);

// The background surface: the 8-bit estimate blurred by the window's
// Gaussian (reflect-101 border) into 64-bit floats.
cv::Mat blur_background(const cv::Mat& estimate8, int window);

}  // namespace tonalis
