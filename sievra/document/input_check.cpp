#include "document/input_check.h"

#include <cstdint>

#include "common/dib.h"
#include "core/records.h"

namespace sievra {

bool side_acceptable(const BITMAPINFOHEADER* side) {
    if (side == nullptr) return false;
    const int depth = side->biBitCount;
    if (depth != 4 && depth != 8 && depth != 24 && depth != 32) return false;
    // Compressed rows (run lengths, bit fields) are not rows of pixels.
    if (side->biCompression != 0) return false;
    if (side->biWidth <= 0 || side->biHeight <= 0) return false;
    if (side->biXPelsPerMeter != side->biYPelsPerMeter) return false;
    if (side->biXPelsPerMeter != kResolution200 && side->biXPelsPerMeter != kResolution300) return false;
    // Images whose rows would not fit a 32-bit size are beyond any scanner.
    if (!common::dib_block_bytes(depth, side->biWidth, side->biHeight)) return false;
    // A filled-in biSizeImage is the size of the block's rows: one smaller
    // than the rows the sizes describe says the block ends before them.
    const std::int64_t rows_bytes = common::row_stride(depth, side->biWidth) * side->biHeight;
    return side->biSizeImage == 0 || side->biSizeImage >= rows_bytes;
}

bool pair_acceptable(const BITMAPINFOHEADER* front, const BITMAPINFOHEADER* back) {
    return side_acceptable(front) && side_acceptable(back) && back->biBitCount == front->biBitCount &&
           back->biXPelsPerMeter == front->biXPelsPerMeter;
}

int mode_of(const BITMAPINFOHEADER* image) { return image->biXPelsPerMeter == kResolution200 ? 0 : 1; }

}  // namespace sievra
