// Turning the caller's region (inches or millimetres) into pixels.
#pragma once

#include "stripelon.h"

namespace stripelon {

struct RegionRequest {
    int unit;  // low 16 bits: 1 inches, anything else millimetres
    int pos_x, pos_y, size_w, size_h;
};

struct ConvertedRegion {
    bool inside = false;  // false: the column or row offset lies outside the page (-4)
    BarRegion region{};
};

// Pixels of a length of 0 or more in the request's unit at `dpi`: the
// product formed in integers, the quotient in single precision and
// truncated toward zero; at most INT32_MAX.
int length_pixels(int unit, int length, int dpi);

// The pixel region of a request on a page of width x height pixels at
// dpi_x, dpi_y. Offsets are measured from the right edge of the page to
// the right edge of the region (columns) and from the first stored row
// (rows); the width gets STP_REGION_MARGIN more columns towards the left.
// Negative values stand for that margin (offsets) or the whole page
// (sizes); sizes are at most 2048 x 256 and are cut at the page.
ConvertedRegion convert_region(const RegionRequest& request, int width, int height, int dpi_x, int dpi_y);

// What a whole-page call reads: at most 2048 x 256 pixels from the first
// stored row and the left edge.
BarRegion whole_page_region(int width, int height);

}  // namespace stripelon
