// Rows of every depth of the kit as grey values, whole pages as grey
// images, and new 8- and 4-bit grey packed DIBs made from them.
#include "common/grey_conversion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "common/dib.h"

namespace common {
namespace {

// The rows below start at pixel `first`, which for 1 and 4 bits need not
// be the first pixel of a byte.
void one_bit_row(const std::uint8_t* src, std::size_t first, std::size_t count, std::uint8_t set, std::uint8_t* dst) {
    for (std::size_t x = first; x < first + count; ++x) *dst++ = (src[x / 8] >> (7 - x % 8)) & 1 ? set : 0;
}

void four_bit_row(const std::uint8_t* src, std::size_t first, std::size_t count, std::uint8_t step, std::uint8_t* dst) {
    std::array<std::uint8_t, 16> value{};
    for (int n = 0; n < 16; ++n) value[n] = static_cast<std::uint8_t>(n * step);
    if (count == 0) return;
    src += first / 2;
    if (first % 2 != 0) {  // the low half of the first byte
        *dst++ = value[*src++ & 0x0F];
        --count;
    }
    const std::size_t pairs = count / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        dst[2 * i] = value[src[i] >> 4];
        dst[2 * i + 1] = value[src[i] & 0x0F];
    }
    if (count % 2 != 0) dst[count - 1] = value[src[pairs] >> 4];
}

template <std::size_t Bytes>
void colour_row(const std::uint8_t* src, std::size_t width, std::uint8_t* dst) {
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* p = src + Bytes * x;
        dst[x] = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
}

bool supported(int depth) { return depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32; }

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

int grey_levels(int depth, GreyScale scale) {
    if (!supported(depth)) return 0;
    if (depth == 1 && scale.one_bit_set == 1) return 2;
    if (depth == 4 && scale.four_bit_step == 1) return 16;
    return 256;
}

void grey_span(int depth, const std::uint8_t* row, std::int32_t first, std::int32_t count, GreyScale scale,
               std::uint8_t* out) {
    if (first < 0 || count < 1) return;
    const auto x0 = static_cast<std::size_t>(first);
    const auto n = static_cast<std::size_t>(count);
    switch (depth) {
        case 1: one_bit_row(row, x0, n, scale.one_bit_set, out); break;
        case 4: four_bit_row(row, x0, n, scale.four_bit_step, out); break;
        case 8: std::memcpy(out, row + x0, n); break;
        case 24: colour_row<3>(row + 3 * x0, n, out); break;
        case 32: colour_row<4>(row + 4 * x0, n, out); break;
        default: break;
    }
}

void grey_row(int depth, const std::uint8_t* row, std::int32_t width, GreyScale scale, std::uint8_t* out) {
    grey_span(depth, row, 0, width, scale, out);
}

bool fill_grey_pixels(const BITMAPINFOHEADER* page, GreyScale scale, std::uint8_t* out, std::size_t out_bytes) {
    if (page == nullptr || out == nullptr || !supported(page->biBitCount)) return false;
    if (page->biWidth < 1 || page->biHeight < 1) return false;
    const auto cols = static_cast<std::size_t>(page->biWidth);
    const auto rows = static_cast<std::size_t>(page->biHeight);
    if (cols * rows > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
    if (out_bytes < cols * rows) return false;
    const int depth = page->biBitCount;
    const auto stride = static_cast<std::size_t>(row_stride(depth, page->biWidth));
    const std::uint8_t* in = pixel_rows(page);
    for (std::size_t y = 0; y < rows; ++y) grey_row(depth, in + y * stride, page->biWidth, scale, out + y * cols);
    return true;
}

GreyImage* new_grey_image_of(const BITMAPINFOHEADER* page, GreyScale scale) {
    if (page == nullptr) return nullptr;
    GreyImage* image = new_grey_image(grey_levels(page->biBitCount, scale), page->biHeight, page->biWidth);
    if (image == nullptr) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(image->height) * static_cast<std::size_t>(image->width);
    if (!fill_grey_pixels(page, scale, image->pixels, bytes)) {
        free_grey_image(image);
        return nullptr;
    }
    return image;
}

BITMAPINFOHEADER* convert_to_grey8(const BITMAPINFOHEADER* dib) { return convert<8>(dib); }

BITMAPINFOHEADER* convert_to_grey4(const BITMAPINFOHEADER* dib) { return convert<4>(dib); }

}  // namespace common
