// The whole grey-to-1-bit decision, in two formulations with the same
// result pixel for pixel:
//  - binarize_reference: the literal chain of OpenCV operations (64-bit
//    float matrices, filter2D, pow, GaussianBlur, ...), one operation per
//    step; slow and memory hungry, kept as the definition the fast one is
//    checked against;
//  - binarize_page: what DOvuridi runs; integer running sums for the 9 x 9
//    windows, the background surface blurred in pieces of rows that stay
//    in the cache (twice, instead of keeping an image-sized float surface),
//    and the per-pixel arithmetic fused into a few passes.
// Both take an 8-bit one-channel image and return R (255 white, 0 black),
// or an empty matrix for an empty input. OpenCV errors are thrown.
#pragma once

#include <opencv2/core.hpp>

namespace tonalis {

cv::Mat binarize_reference(const cv::Mat& grey);
cv::Mat binarize_page(const cv::Mat& grey);

}  // namespace tonalis
