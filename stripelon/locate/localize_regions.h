// Automatic localization: candidate barcode regions of a whole page, found
// by the shared edge-cluster locator with this library's settings.
#pragma once

#include <cstdint>
#include <vector>

#include "common/grey_image.h"
#include "common/locator.h"
#include "stripelon.h"

namespace stripelon {

// Fills `grey` with the page at its own depth, read with read_pixel (the
// palette index for 1, 4 and 8 bits, (B + G + R) / 3 for 24 and 32 bits):
// levels 2, 16 or 256, rows in storage order. The pixels live in `storage`,
// which grows as needed and may be kept for the next page. False when
// memory runs out or the page cannot be read.
bool fill_page_grey_image(const BITMAPINFOHEADER* page, std::vector<std::uint8_t>& storage,
                          common::GreyImage& grey);

// Regions for the rectangles, in the order given, plus the closing record:
// x = x0, y = y0, width = min(x1 - x0 + 1, 2048), height = min(y1 - y0 + 1,
// 256). Allocated with platform::global_alloc (release with
// STP_FreeRegion); null when the list cannot be allocated.
BarRegion* regions_from_rectangles(const common::CandidateRectangle* rectangles, int count);

// The region list for a barcode type (any type selects the minimum number
// of strokes a cluster needs). The list may hold only the closing record;
// null only when the list itself cannot be allocated.
//
// The grey copy of the page is kept per thread and reused by the next call
// on that thread: allocating and releasing a page-sized block on every call
// costs more than the localization itself (fresh pages must be faulted in
// and cleared by the system each time).
BarRegion* localize_regions(const BITMAPINFOHEADER* page, int barcode_type);

}  // namespace stripelon
