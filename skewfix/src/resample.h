// Bilinear resampling of a grey image along a frame: straightened pixel
// (X, Y) takes the input at origin + X * u1 + Y * u2 (positions outside the
// input take the nearest border pixel).
#pragma once

#include <cstdint>

#include "page_rows.h"

namespace skewfix {

struct SampleFrame {
    double u1x = 1, u1y = 0;  // input step for one straightened column
    double u2x = 0, u2y = 1;  // input step for one straightened row
    double ox = 0, oy = 0;    // input position of straightened (0, 0)
};

// Fills `out` (width x height rows of `out_stride` bytes, padding zeroed).
void resample(const common::GreyView& input, const SampleFrame& frame, std::uint8_t* out, int width, int height,
              std::size_t out_stride);

}  // namespace skewfix
