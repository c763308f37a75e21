#include "common/dib.h"

namespace common {
namespace {

// Converts every pixel with `map`(source value read as depth 1, 4, 8 or as
// the (B+G+R)/3 average) into a new grey image of `out_depth`.
template <typename Map>
BITMAPINFOHEADER* convert(const BITMAPINFOHEADER* src, int out_depth, Map map) {
    if (src == nullptr) return nullptr;
    const int depth = src->biBitCount;
    if (!dib_block_bytes(depth, src->biWidth, src->biHeight)) return nullptr;
    BITMAPINFOHEADER* out = new_dib(src->biWidth, src->biHeight, out_depth, src->biXPelsPerMeter,
                                    src->biYPelsPerMeter);
    if (out == nullptr) return nullptr;
    const auto in_stride = static_cast<std::size_t>(row_stride(depth, src->biWidth));
    const auto out_stride = static_cast<std::size_t>(row_stride(out_depth, src->biWidth));
    const std::uint8_t* in = pixel_rows(src);
    std::uint8_t* rows = pixel_rows(out);
    for (int y = 0; y < src->biHeight; ++y)
        for (int x = 0; x < src->biWidth; ++x)
            write_pixel(out_depth, rows, out_stride, x, y, map(depth, read_pixel(depth, in, in_stride, x, y)));
    return out;
}

}  // namespace

BITMAPINFOHEADER* convert_to_grey8(const BITMAPINFOHEADER* dib) {
    return convert(dib, 8, [](int depth, int v) {
        switch (depth) {
            case 1: return v ? 255 : 0;
            case 4: return 17 * v;
            default: return v;
        }
    });
}

BITMAPINFOHEADER* convert_to_grey4(const BITMAPINFOHEADER* dib) {
    // (B + G + R) / 48 equals ((B + G + R) / 3) / 16 for integer division.
    return convert(dib, 4, [](int depth, int v) {
        switch (depth) {
            case 1: return v ? 15 : 0;
            case 4: return v;
            default: return v / 16;
        }
    });
}

}  // namespace common
