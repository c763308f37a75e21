// A second, deliberately plain implementation of the binarization: loops
// over every window in double precision, no OpenCV arithmetic. It keeps
// the unrounded thresholds so a test can tell a rounding tie from a fault.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace tonalis_test {

struct PlainResult {
    cv::Mat boosted;                  // S after the contrast boost (8-bit)
    std::vector<double> mask_value;   // unrounded Sauvola threshold per pixel
    cv::Mat mask;                     // 255 paper, 0 ink
    int paper_mean = 0;               // G
    std::vector<double> background;   // blurred background surface
    int ink_contrast = 0;             // D2
    std::vector<double> final_value;  // unrounded final threshold (0 when G is 0)
    cv::Mat decision;                 // 255 white, 0 black
};

PlainResult plain_binarize(const cv::Mat& grey);

// OpenCV's conversion of a double to 8 bits: nearest, ties to even, then
// saturated.
int round_to_byte(double v);

}  // namespace tonalis_test
