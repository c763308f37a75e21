// Which pages the library reads.
#pragma once

#include "scantk_types.h"

namespace mrz {

// 0 for an uncompressed page of 1, 4, 8, 24 or 32 bits, at least one
// pixel each way and fewer than 2^31 pixels, whose whole block fits 32-bit
// sizes, whose biSizeImage (when filled in) covers the rows, and whose
// vertical resolution is 100 to 1200 dpi; else the MRZ_* code that says
// why not.
int check_page(const BITMAPINFOHEADER& page);

}  // namespace mrz
