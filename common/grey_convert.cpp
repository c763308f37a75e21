#include <algorithm>
#include <cstddef>

#include "common/dib.h"
#include "common/grey_conversion.h"

namespace common {
namespace {

// A 4-bit grey value is the high nibble of the full-scale 8-bit one: a set
// bit's 255 gives 15, a 4-bit value's 17 n gives n, any other grey v gives
// v / 16.
void grey4_row(int depth, const std::uint8_t* src, int width, std::uint8_t* dst) {
    constexpr int kChunk = 256;  // even, so that every chunk but the last fills whole bytes
    std::uint8_t grey[kChunk];
    for (int first = 0; first < width; first += kChunk) {
        const int count = std::min(kChunk, width - first);
        grey_span(depth, src, first, count, kGrey8Step17, grey);
        for (int i = 0; i + 1 < count; i += 2) *dst++ = static_cast<std::uint8_t>((grey[i] & 0xF0) | grey[i + 1] >> 4);
        if (count % 2 != 0) *dst = static_cast<std::uint8_t>(grey[count - 1] & 0xF0);
    }
}

template <int OutDepth>
BITMAPINFOHEADER* convert(const BITMAPINFOHEADER* src) {
    if (src == nullptr) return nullptr;
    const int depth = src->biBitCount;
    if (!dib_block_bytes(depth, src->biWidth, src->biHeight)) return nullptr;
    BITMAPINFOHEADER* out = new_dib(src->biWidth, src->biHeight, OutDepth, src->biXPelsPerMeter, src->biYPelsPerMeter);
    if (out == nullptr) return nullptr;
    const auto in_stride = static_cast<std::size_t>(row_stride(depth, src->biWidth));
    const auto out_stride = static_cast<std::size_t>(row_stride(OutDepth, src->biWidth));
    const std::uint8_t* in = pixel_rows(src);
    std::uint8_t* rows = pixel_rows(out);
    for (std::size_t y = 0; y < static_cast<std::size_t>(src->biHeight); ++y) {
        if constexpr (OutDepth == 8)
            grey_row(depth, in + y * in_stride, src->biWidth, kGrey8Step17, rows + y * out_stride);
        else grey4_row(depth, in + y * in_stride, src->biWidth, rows + y * out_stride);
    }
    return out;
}

}  // namespace

BITMAPINFOHEADER* convert_to_grey8(const BITMAPINFOHEADER* dib) { return convert<8>(dib); }

BITMAPINFOHEADER* convert_to_grey4(const BITMAPINFOHEADER* dib) { return convert<4>(dib); }

}  // namespace common
