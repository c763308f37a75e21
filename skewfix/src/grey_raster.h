// The small owned raster for the reduced copies of a page, and the row
// length of the 8-bit pages the entries take and give. Pages and rasters
// are read through common::GreyView, rows in storage order (row 0 = bottom
// line); only that header-only view is shared, so this library links
// nothing of the kit and stays loadable on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/grey_image.h"

namespace skewfix {

struct GreyRaster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    common::GreyView view() const { return {pixels.data(), height, width, 256, 255}; }
};

// Bytes per stored 8-bit row: the width rounded up to a multiple of 4.
inline std::size_t padded_row(int width) {
    return (static_cast<std::size_t>(width) + 3u) & ~static_cast<std::size_t>(3u);
}

}  // namespace skewfix
