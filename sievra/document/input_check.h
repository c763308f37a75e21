// Which front/back pairs a document may be made of.
#pragma once

#include "scantk_types.h"

namespace sievra {

// One side alone: depth 4, 8, 24 or 32, uncompressed (biCompression 0),
// width and height above 0 (bottom-up rows), equal X and Y resolution of
// 7874 or 11811 px/m (kModeResolutions), a pixel block whose size fits 32 bits, and a
// biSizeImage that is 0 or covers every row.
bool side_acceptable(const BITMAPINFOHEADER* side);

// Both sides acceptable, with the same depth and the same resolution.
bool pair_acceptable(const BITMAPINFOHEADER* front, const BITMAPINFOHEADER* back);

// Resolution mode of an accepted image: 0 at 7874 px/m, else 1.
int mode_of(const BITMAPINFOHEADER* image);

}  // namespace sievra
