// A read-only view of 8-bit grey rows in storage order (row 0 = bottom line)
// and a small owned raster for the reduced copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skewfix {

struct GreyView {
    const std::uint8_t* rows = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::uint8_t at(int x, int y) const { return rows[static_cast<std::size_t>(y) * stride + x]; }
};

struct GreyRaster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    GreyView view() const { return GreyView{pixels.data(), width, height, static_cast<std::size_t>(width)}; }
};

// Bytes per stored 8-bit row: the width rounded up to a multiple of 4.
inline std::size_t padded_row(int width) {
    return (static_cast<std::size_t>(width) + 3u) & ~static_cast<std::size_t>(3u);
}

}  // namespace skewfix
