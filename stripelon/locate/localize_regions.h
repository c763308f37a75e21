// Automatic localization: candidate barcode regions of a whole page, found
// by the shared edge-cluster locator with this library's settings.
#pragma once

#include <memory>

#include "common/grey_image.h"
#include "common/locator.h"
#include "stripelon.h"

namespace stripelon {

// The page as a grey image at its own depth, filled with read_pixel (the
// palette index for 1, 4 and 8 bits, (B + G + R) / 3 for 24 and 32 bits):
// levels 2, 16 or 256, rows in storage order. Null when memory runs out or
// the page cannot be read.
std::unique_ptr<common::GreyImage, common::GreyImageDeleter> page_grey_image(
    const BITMAPINFOHEADER* page);

// Regions for the rectangles, in the order given, plus the closing record:
// x = x0, y = y0, width = min(x1 - x0 + 1, 2048), height = min(y1 - y0 + 1,
// 256). Allocated with platform::global_alloc (release with
// STP_FreeRegion); null when the list cannot be allocated.
BarRegion* regions_from_rectangles(const common::CandidateRectangle* rectangles, int count);

// The region list for a barcode type (any type selects the minimum number
// of strokes a cluster needs). The list may hold only the closing record;
// null only when the list itself cannot be allocated.
BarRegion* localize_regions(const BITMAPINFOHEADER* page, int barcode_type);

}  // namespace stripelon
