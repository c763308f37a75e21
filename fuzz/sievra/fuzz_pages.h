// Pages and values from fuzz input, shared by the Sievra fuzzers.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "fuzz_page.h"
#include "scantk_types.h"

namespace sievra_fuzz {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
};

inline float special_float(Reader& in) {
    const std::uint8_t selector = in.byte();
    if (selector >= 0xF0) {
        std::uint8_t raw[4] = {in.byte(), in.byte(), in.byte(), in.byte()};
        float value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    switch (selector % 24) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return -std::numeric_limits<float>::infinity();
        case 3: return FLT_MAX;
        case 4: return -FLT_MAX;
        case 5: return 3e9f;
        case 6: return -3e9f;
        case 7: return FLT_MIN / 4;  // subnormal
        case 8: return -0.0f;
        case 9: return -1.0f;
        case 10: return 2147483648.0f;
        default: return static_cast<float>(selector % 24 - 11) * 2.5f;  // 0 to 30 mm
    }
}

using fuzz_page::stride_of;
using fuzz_page::table_of;

// A page block with every row the header describes: raw pixel bytes
// (from `phase` on, repeated), or, with `dots`, card grey with a strip of
// reference bands and perforation-like dots (see below).
inline std::vector<std::uint8_t> make_page(int depth, int width, int height, bool negative, std::int32_t x_res,
                                           std::int32_t y_res, int claim, bool dots, const std::uint8_t* pixels,
                                           std::size_t pixel_bytes, std::size_t phase) {
    const std::size_t stride = stride_of(depth, width);
    fuzz_page::PageBlock page = fuzz_page::new_page(depth, width, height, negative ? -height : height, x_res, y_res);
    const std::size_t rows = page.rows_bytes;
    const std::size_t table = page.table;
    page.header()->biSizeImage = claim == 0   ? 0u
                                 : claim == 1 ? static_cast<std::uint32_t>(rows)
                                 : claim == 2 ? 1u
                                              : 0xfffffff0u;
    std::vector<std::uint8_t>& block = page.block;
    const std::size_t levels = depth == 1 ? 2 : depth == 4 ? 16 : 256;
    for (std::size_t i = 0; i < table / 4; ++i) {
        const auto grey = static_cast<std::uint8_t>(i * 255 / (levels - 1));
        block[40 + 4 * i] = block[41 + 4 * i] = block[42 + 4 * i] = grey;
    }
    std::uint8_t* out = block.data() + 40 + table;
    if (!dots) {
        for (std::size_t i = 0; i < rows && pixel_bytes > 0; ++i) out[i] = pixels[(i + phase) % pixel_bytes];
        return std::move(block);
    }
    // Card grey with dark dots on the hole pitch (4 pixels at 200 dpi, 6
    // otherwise), one bit of the pixel bytes per grid point, darker in the
    // dark bands of a reference strip of light and dark bands (15 or 22
    // rows, a little longer or shorter by the first pixel byte) painted
    // along the left edge.
    const int bytes_per_pixel = depth >= 24 && depth <= 32 ? depth / 8 : 1;
    auto put = [&](int x, int y, int level) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::uint8_t* row = out + static_cast<std::size_t>(y) * stride;
        if (depth == 1) {
            if (level >= 128) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            else row[x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
        } else if (depth == 4) {
            const int v = level >> 4;
            std::uint8_t& b = row[x / 2];
            b = static_cast<std::uint8_t>(x % 2 == 0 ? (b & 0x0F) | (v << 4) : (b & 0xF0) | v);
        } else {
            for (int k = 0; k < bytes_per_pixel; ++k)
                row[static_cast<std::size_t>(x) * bytes_per_pixel + k] = static_cast<std::uint8_t>(level);
        }
    };
    const bool high = x_res != 7874;
    const int pitch = high ? 6 : 4;
    const int dot = high ? 3 : 2;
    const int band = (high ? 22 : 15) + (pixel_bytes > 0 ? pixels[phase % pixel_bytes] % 7 - 3 : 0);
    auto dark_band = [&](int y) { return (y / band) % 2 == 1; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) put(x, y, x < 5 ? (dark_band(y) ? 40 : 215) : 215);
    std::size_t bit = 0;
    for (int gy = 1; gy + dot < height; gy += pitch) {
        for (int gx = 8; gx + dot < width; gx += pitch, ++bit) {
            if (pixel_bytes == 0) continue;
            const std::size_t index = (bit / 8 + phase + 1) % pixel_bytes;
            if (((pixels[index] >> (bit % 8)) & 1) == 0) continue;
            for (int dy = 0; dy < dot; ++dy)
                for (int dx = 0; dx < dot; ++dx) put(gx + dx, gy + dy, dark_band(gy + dy) ? 5 : 94);
        }
    }
    return std::move(block);
}

}  // namespace sievra_fuzz
