// The two 3 x 3 filters that prepare a trimmed cut-out for binarization.
//
// Both are kept in exact integer arithmetic, scaled by their denominators:
// the sharpening kernel has centre 11/3 and eight weights -1/3, the
// smoothing kernel nine weights 1/4, and neighbours outside the matrix count
// as 0 in both. So sharpen_times3 returns 3 x the sharpened image and
// smooth_times4 returns 4 x the smoothed one; their composition is 12 x the
// filtered real-valued image, which the binarization (scale-free) takes as
// it is.
#pragma once

#include "numeric/grid.h"

namespace lattix {

// 11 x value - (sum of the eight neighbours), per pixel.
IntGrid sharpen_times3(const ByteGrid& image);

// Sum of the 3 x 3 neighbourhood, per pixel. Values must stay below 2^28
// in magnitude.
IntGrid smooth_times4(const IntGrid& image);

// smooth_times4(sharpen_times3(image)) in one go: 12 x the filtered image.
IntGrid filter_times12(const ByteGrid& image);

}  // namespace lattix
