// Cutting a region out of the page, and sharpening a cut region.
#pragma once

#include <memory>

#include "common/dib.h"

namespace stripelon {

using common::DibPtr;

// The region (x from the left, y in storage rows, width x height pixels) as
// a packed DIB of the page's depth, with the page's header fields and
// colour table. Null for an unsupported depth, a region that is empty or
// not inside the page, or when memory runs out.
DibPtr extract_slice(const BITMAPINFOHEADER* page, int x, int y, int width, int height);

// Darkens each pixel of a 4- or 8-bit slice by 0.45 times how much brighter
// the brightest pixel of its 3 x 3 neighbourhood is (frame pixels keep
// their value). Returns false, leaving the slice as it was, for another
// depth or when memory runs out.
bool sharpen_slice(BITMAPINFOHEADER* slice);

}  // namespace stripelon
