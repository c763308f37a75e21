// The background surface at single pixels, exactly as the literal chain
// computes it (the 8-bit estimate blurred by GaussianBlur in 64-bit
// floats, reflect-101 border), for the few pixels where the fast
// single-precision surface leaves a rounding undecided.
//
// A pixel is first computed in double precision in this code's own order
// (within 1e-12 of OpenCV's value); only when that still lies within
// kTieDistance of the rounding point is the row taken from OpenCV's filter
// itself, once per row.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "pipeline/pipeline.h"

namespace tonalis {

// The blur's kernels as GaussianBlur makes them for this image size (one
// tap across a single row or column).
struct BlurKernels {
    int width_taps = 0;
    int height_taps = 0;
    cv::Mat x;  // 64-bit, width_taps x 1
    cv::Mat y;  // 64-bit, height_taps x 1
    explicit BlurKernels(cv::Size image);
};

class ExactBackground {
public:
    ExactBackground(const cv::Mat& boosted, const BitRows& mask, std::uint8_t paper_mean, const BlurKernels& kernels);

    // round(B) saturated to 8 bits, as the literal chain's 8-bit surface.
    int rounded(int x, int y);
    // Whether S > round(B * factor) (8-bit, saturated): the answer's bit.
    bool white(int x, int y, double factor);

    const cv::Mat& boosted() const { return boosted_; }
    const BitRows& mask() const { return mask_; }
    std::uint8_t paper_mean() const { return paper_mean_; }
    const BlurKernels& kernels() const { return kernels_; }

    // The 8-bit estimate of row y: paper keeps its grey, ink the paper mean.
    void estimate_row(int y, std::uint8_t* out) const;

private:
    double near_value(int x, int y) const;
    const double* opencv_row(int y);

    static constexpr double kTieDistance = 1e-9;

    const cv::Mat& boosted_;
    const BitRows& mask_;
    std::uint8_t paper_mean_;
    const BlurKernels& kernels_;
    std::vector<int> column_index_;  // reflect-101, x + 4 for x in [-4, width + 4)
    int cached_row_ = -1;
    cv::Mat cached_;  // 64-bit row of OpenCV's surface
    cv::Mat estimate_rows_;
};

}  // namespace tonalis
