// Local binarization: every pixel is compared with a threshold drawn from
// the mean and the spread of the 80 x 80 pixels around it.
#pragma once

#include "numeric/grid.h"

namespace lattix {

inline constexpr int kBinarizePad = 80;     // mirrored border on every side
inline constexpr int kBinarizeWindow = 80;  // window side; the pixel is its 40th row and column

// Source index of place q (from 0, may be negative or past the end) of a
// line of `length` values extended by repeated mirroring: ... 1 0 | 0 1 ...
// (length - 1) | (length - 1) (length - 2) ...
int mirrored_index(long long q, int length);

// B(i, j) = 1 (light) when X(i, j) > mu - 0.2 sigma, else 0 (dark), with mu
// and sigma the mean and the standard deviation (divided by the window
// size) of the 80 x 80 window of the image padded by 80 mirrored pixels on
// every side, rows i - 39 .. i + 40 and columns j - 39 .. j + 40. A pixel
// equal to its threshold is dark.
//
// The window sums are running sums over the (virtual) padded image, kept
// in integers, and the comparison is made exactly, so the result is that
// of the real-valued rule without any rounding. Works on any positive scale
// of the filtered image (the rule does not depend on it); values must stay
// below 2^24 in magnitude.
BitGrid binarize_local(const IntGrid& image);

}  // namespace lattix
