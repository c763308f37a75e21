// From the caller's packed DIB to the 8-bit grey page the locator and the
// cut-outs work on: input checks, the grey image (the kit's one conversion
// at this entry's scale) and the page's mean grey.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/grey_image.h"
#include "scantk_types.h"

namespace lattix {

// The resolutions a page may have: none listed, so any (the locator
// measures the page itself). The page check takes this, and
// lattix_accepted_resolutions hands the same to callers.
inline constexpr std::span<const std::int32_t> kAcceptedResolutions{};

// Checks the header of an input page: depth 4, 8 or 24, uncompressed
// (biCompression 0); width and height at
// least 1 (top-down pages with a negative height are refused); the rows, at
// their stride, must fit a 32-bit size and the page must have fewer than
// 2^31 pixels; a biSizeImage that is filled in must cover height x stride.
// Returns 0 or one of the LATTIX_* failure codes.
int check_page_header(const BITMAPINFOHEADER& header);

// The grey image of a checked page of any accepted depth, levels 256, rows
// in storage order (row 0 = bottom line): a 4-bit value n becomes 16 n, a
// 24-bit pixel (B + G + R) / 3, an 8-bit value stays; the colour table is
// not consulted. nullptr when memory runs out.
common::GreyImagePtr grey_page(const BITMAPINFOHEADER* page);

// Sum of all pixel values divided by rows x cols.
double mean_grey(const common::GreyImage& image);

}  // namespace lattix
