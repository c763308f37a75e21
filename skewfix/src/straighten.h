// The straightening itself: skew estimate, frame and straightened image.
#pragma once

#include <cstdint>

#include "grey_view.h"

namespace skewfix {

// Estimated document angle in radians, or 0 when the page has no
// measurable skew (no straight features, or a turn below about 0.05
// degrees). `pixels_per_mm` sets the reduction of the coarse search.
double estimate_skew(const GreyView& page, double pixels_per_mm);

struct StraightFrame {
    float angle1 = 0;        // direction of the straightened rows
    float angle2 = 0;        // direction of the straightened columns
    int origin1_x = 0, origin1_y = 0;  // input position of straightened (0, 0)
    int origin2_x = 0, origin2_y = 0;  // input position of straightened (width - 1, 0)
    bool identity = true;    // the image is returned unchanged
};

// The frame of a page of `width` x `height` turned by `angle`: the page is
// turned back about its centre, with the origin on a whole pixel.
StraightFrame frame_for(double angle, int width, int height);

// Writes the straightened page into `out` (rows of padded_row(width)).
void straighten_into(const GreyView& page, const StraightFrame& frame, std::uint8_t* out);

}  // namespace skewfix
