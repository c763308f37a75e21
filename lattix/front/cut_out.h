// Cutting a candidate rectangle out of the grey page.
#pragma once

#include <cstdint>

#include "common/grey_image.h"
#include "common/locator/locator.h"

namespace lattix {

// Inclusive column and row bounds in grey-image coordinates (y = row in
// storage order, so y grows upwards on the page).
using RegionBounds = common::CandidateRectangle;

// True when the bounds are ordered and lie inside the image.
bool region_fits(const common::GreyImage& image, const RegionBounds& region);

// Rows y0..y1 and columns x0..x1 of the image as a new grey image of the
// same levels (rows still in storage order), or nullptr when the region
// does not fit the image or memory runs out.
common::GreyImage* cut_out_region(const common::GreyImage& image, const RegionBounds& region);

// The cut-out as a top-first H x W matrix stored column by column (element
// (i, j) at offset i + j H is the cut-out's stored row H - 1 - i, column
// j), in a zero-initialised global-heap block the caller releases with
// platform::global_free. nullptr when memory runs out.
std::uint8_t* cut_out_matrix(const common::GreyImage& cut);

}  // namespace lattix
