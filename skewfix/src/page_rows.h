// The row length of the 8-bit pages the entries take and give. Pages and
// their reduced copies are read through the kit's header-only raster and
// grey view (rows in storage order, row 0 = bottom line); nothing else of
// the kit is shared, so this library links nothing of it and stays loadable
// on its own.
#pragma once

#include <cstddef>

#include "common/grey_image.h"
#include "common/raster.h"

namespace skewfix {

// Bytes per stored 8-bit row: the width rounded up to a multiple of 4.
inline std::size_t padded_row(int width) {
    return (static_cast<std::size_t>(width) + 3u) & ~static_cast<std::size_t>(3u);
}

}  // namespace skewfix
