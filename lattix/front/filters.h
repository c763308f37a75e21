// The two 3 x 3 filters that prepare a trimmed cut-out for binarization.
//
// Both are kept in exact integer arithmetic, scaled by their denominators:
// the sharpening kernel has centre 11/3 and eight weights -1/3, the
// smoothing kernel nine weights 1/4, and neighbours outside the matrix count
// as 0 in both. Scaled so, the pair gives 12 x the filtered real-valued
// image, which the binarization (scale-free) takes as it is: no rounding
// can move a pixel across its threshold.
#pragma once

#include "numeric/grid.h"

namespace lattix {

// Sharpening (11 x value - the eight neighbours) then smoothing (the 3 x 3
// sum) in one pass: 12 x the filtered image.
IntGrid filter_times12(const ByteGrid& image);

}  // namespace lattix
