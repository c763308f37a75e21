#include "common/dib.h"
#include "common/grey_conversion.h"

namespace common {
namespace {

// The value of pixel x of one stored row at a depth known at compile time.
template <int Depth>
inline int read_at(const std::uint8_t* row, std::size_t x) {
    if constexpr (Depth == 1) return (row[x / 8] >> (7 - x % 8)) & 1;
    else if constexpr (Depth == 4) return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    else if constexpr (Depth == 8) return row[x];
    else if constexpr (Depth == 24) return (row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3;
    else return (row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3;
}

// 4-bit grey values for one source value.
template <int Depth>
inline int grey4_of(int v) {
    // (B + G + R) / 48 equals ((B + G + R) / 3) / 16 for integer division.
    if constexpr (Depth == 1) return v ? 15 : 0;
    else if constexpr (Depth == 4) return v;
    else return v / 16;
}

template <int Depth, int OutDepth>
void convert_rows(const std::uint8_t* in, std::size_t in_stride, std::uint8_t* out, std::size_t out_stride, int width,
                  int height) {
    const auto w = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = in + static_cast<std::size_t>(y) * in_stride;
        std::uint8_t* dst = out + static_cast<std::size_t>(y) * out_stride;
        if constexpr (OutDepth == 8) {
            grey_row(Depth, src, width, kGrey8Step17, dst);
        } else if constexpr (Depth == 8) {
            // Two bytes into one: the high nibble of each.
            const std::size_t pairs = w / 2;
            for (std::size_t i = 0; i < pairs; ++i)
                dst[i] = static_cast<std::uint8_t>((src[2 * i] & 0xF0) | src[2 * i + 1] >> 4);
            if (w % 2 != 0) dst[pairs] = static_cast<std::uint8_t>(src[w - 1] & 0xF0);
        } else {
            for (std::size_t x = 0; x < w; x += 2) {
                const int high = grey4_of<Depth>(read_at<Depth>(src, x));
                const int low = x + 1 < w ? grey4_of<Depth>(read_at<Depth>(src, x + 1)) : 0;
                dst[x / 2] = static_cast<std::uint8_t>(high << 4 | low);
            }
        }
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
    const int w = src->biWidth, h = src->biHeight;
    switch (depth) {
        case 1: convert_rows<1, OutDepth>(in, in_stride, rows, out_stride, w, h); break;
        case 4: convert_rows<4, OutDepth>(in, in_stride, rows, out_stride, w, h); break;
        case 8: convert_rows<8, OutDepth>(in, in_stride, rows, out_stride, w, h); break;
        case 24: convert_rows<24, OutDepth>(in, in_stride, rows, out_stride, w, h); break;
        default: convert_rows<32, OutDepth>(in, in_stride, rows, out_stride, w, h); break;
    }
    return out;
}

}  // namespace

BITMAPINFOHEADER* convert_to_grey8(const BITMAPINFOHEADER* dib) { return convert<8>(dib); }

BITMAPINFOHEADER* convert_to_grey4(const BITMAPINFOHEADER* dib) { return convert<4>(dib); }

}  // namespace common
