#include "document/input_check.h"

#include "common/dib.h"
#include "core/records.h"

namespace sievra {

bool side_acceptable(const BITMAPINFOHEADER* side) {
    if (side == nullptr) return false;
    const int depth = side->biBitCount;
    if (depth != 4 && depth != 8 && depth != 24 && depth != 32) return false;
    if (side->biWidth <= 0 || side->biHeight <= 0) return false;
    if (side->biXPelsPerMeter != side->biYPelsPerMeter) return false;
    if (side->biXPelsPerMeter != kResolution200 && side->biXPelsPerMeter != kResolution300) return false;
    // Images whose rows would not fit a 32-bit size are beyond any scanner.
    return common::dib_block_bytes(depth, side->biWidth, side->biHeight).has_value();
}

bool pair_acceptable(const BITMAPINFOHEADER* front, const BITMAPINFOHEADER* back) {
    return side_acceptable(front) && side_acceptable(back) && back->biBitCount == front->biBitCount &&
           back->biXPelsPerMeter == front->biXPelsPerMeter;
}

int mode_of(const BITMAPINFOHEADER* image) { return image->biXPelsPerMeter == kResolution200 ? 0 : 1; }

}  // namespace sievra
