// The page as the finder and the cut-out read it: 8-bit grey, rows in
// storage order (row 0 the bottom line), read by top-down coordinates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/grey_image.h"

namespace mrz {

struct PageView {
    common::GreyView grey;
    double dots_per_mm = 0;

    // The grey at column x of row y counted from the top; the caller keeps
    // x and y inside the page.
    const std::uint8_t* row(int y) const {
        return grey.pixels + static_cast<std::size_t>(grey.height - 1 - y) * grey.row_step();
    }
    std::uint8_t at(int x, int y) const { return row(y)[x]; }
    // Bilinear, with the pixels beyond the edges as white paper.
    float sample(double x, double y) const;
};

}  // namespace mrz
