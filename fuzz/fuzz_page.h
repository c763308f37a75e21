// Page blocks for the fuzz targets: a packed DIB exactly as large as its
// header says, so that any read past the rows is caught. Depths the
// libraries do not take get the 8-bit layout (they must refuse them
// without reading).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "scantk_types.h"

namespace fuzz_page {

inline int layout_bits(int depth) {
    return depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32 ? depth : 8;
}

inline std::size_t stride_of(int depth, int width) {
    return (static_cast<std::size_t>(width) * layout_bits(depth) + 31) / 32 * 4;
}

inline std::size_t table_of(int depth) {
    const int bits = layout_bits(depth);
    return bits == 1 ? 8 : bits == 4 ? 64 : bits == 8 ? 1024 : 0;
}

struct PageBlock {
    std::vector<std::uint8_t> block;  // header, colour table, rows
    std::size_t table = 0;            // colour-table bytes
    std::size_t rows_bytes = 0;       // stride x height
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
    std::uint8_t* pixels() { return block.data() + 40 + table; }
};

// A zeroed page of `height` rows (stored height `stored_height`, which may
// be negative for a top-down page), biSizeImage set to the rows' size.
inline PageBlock new_page(int depth, int width, int height, int stored_height, std::int32_t x_res, std::int32_t y_res) {
    PageBlock page;
    page.table = table_of(depth);
    page.rows_bytes = stride_of(depth, width) * static_cast<std::size_t>(height);
    page.block.assign(40 + page.table + page.rows_bytes, 0);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = stored_height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<std::uint16_t>(depth);
    header.biXPelsPerMeter = x_res;
    header.biYPelsPerMeter = y_res;
    header.biSizeImage = static_cast<std::uint32_t>(page.rows_bytes);
    std::memcpy(page.block.data(), &header, sizeof header);
    return page;
}

}  // namespace fuzz_page
