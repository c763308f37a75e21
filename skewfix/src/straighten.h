// The straightening itself: skew estimate, frame and straightened image.
#pragma once

#include <cstdint>

#include "page_rows.h"

namespace skewfix {

struct SkewEstimate {
    double angle = 0;     // radians; 0 when the page has no measurable skew
    double centre_x = 0;  // where the document is turned about: the centre of
    double centre_y = 0;  // its frame, or of the page when no frame is found
};

// The document's angle (none for no straight features, or a turn below
// about 0.05 degrees or beyond 12) and the centre of its frame.
// `pixels_per_mm` sets the reductions of the search.
SkewEstimate estimate_skew(const common::GreyView& page, double pixels_per_mm);

struct StraightFrame {
    float angle1 = 0;                  // direction of the straightened rows
    float angle2 = 0;                  // direction of the straightened columns
    int origin1_x = 0, origin1_y = 0;  // input position of straightened (0, 0)
    int origin2_x = 0, origin2_y = 0;  // input position of straightened (width - 1, 0)
    bool identity = true;              // the image is returned unchanged
};

// The frame of a page `width` pixels wide whose document is turned by
// `angle` about (centre_x, centre_y): the page is turned back about that
// point, with the origin on a whole pixel.
StraightFrame frame_for(const SkewEstimate& skew, int width);

// Writes the straightened page into `out` (rows of padded_row(width)).
void straighten_into(const common::GreyView& page, const StraightFrame& frame, std::uint8_t* out);

}  // namespace skewfix
