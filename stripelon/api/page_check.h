// Which pages the library accepts.
#pragma once

#include <cstdint>

#include "common/resolution.h"
#include "scantk_types.h"

namespace stripelon {

// The resolutions a page may have, coarsest first (100, 200, 300 dpi):
// the page check takes these, and stp_accepted_resolutions hands the same
// table to callers.
inline constexpr std::int32_t kAcceptedResolutions[] = {common::kPelsPerMetre100Dpi, common::kPelsPerMetre200Dpi,
                                                        common::kPelsPerMetre300Dpi};

// A page is accepted when it is uncompressed, of 1, 4, 8, 24 or 32 bits,
// both sizes are above 0, the whole block's size fits the header's 32-bit
// fields, biSizeImage is 0 or at least the rows' bytes, and its horizontal
// and vertical resolutions are equal and one of kAcceptedResolutions.
bool page_accepted(const BITMAPINFOHEADER* page);

// The dots per inch an accepted resolution stands for, by which the
// caller's inches and millimetres become pixels: 3937 -> 100, 7874 -> 200,
// anything else -> 300. Not the kit's conversion of any pixels per metre
// (common::dots_per_inch): this one knows only the scanner's three.
int nominal_dpi(int pels_per_metre);

}  // namespace stripelon
