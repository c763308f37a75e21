// From the caller's packed DIB to the 8-bit grey page the locator and the
// cut-outs work on: input checks, the 4- and 24-bit conversions, the grey
// image and the page's mean grey.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/grey_image.h"
#include "scantk_types.h"

namespace lattix {

// Checks the header of an input page: depth 4, 8 or 24, uncompressed
// (biCompression 0); width and height at
// least 1 (top-down pages with a negative height are refused); the rows, at
// their stride, must fit a 32-bit size and the page must have fewer than
// 2^31 pixels; a biSizeImage that is filled in must cover height x stride.
// Returns 0 or one of the LATTIX_* failure codes.
int check_page_header(const BITMAPINFOHEADER& header);

// Bytes of a converted 8-bit page (header, 1024-byte table, rows at the
// 8-bit stride), computed from width and height. The header must have
// passed check_page_header.
std::size_t grey8_block_bytes(const BITMAPINFOHEADER& header);

// A new zero-initialised 8-bit packed DIB (global heap, release with
// platform::global_free) holding the page converted to grey: a 4-bit value
// n becomes 16 n, a 24-bit pixel (B + G + R) / 3. The header is the
// input's with biBitCount 8; the colour table stays zero. Rows are read at
// the input's stride and written at the 8-bit stride, in storage order.
// nullptr when memory runs out. The header must have passed
// check_page_header and have the matching depth.
BITMAPINFOHEADER* convert_4bit_to_grey(const BITMAPINFOHEADER* page);
BITMAPINFOHEADER* convert_24bit_to_grey(const BITMAPINFOHEADER* page);

// The grey image of an 8-bit page: biHeight rows of biWidth bytes read from
// offset 1064 at the 8-bit stride, in storage order (row 0 = bottom line),
// levels 256. The colour table is not consulted. nullptr when memory runs
// out.
common::GreyImage* make_grey_image(const BITMAPINFOHEADER* page8);

// The grey image of a checked page of any accepted depth, through a
// converted 8-bit copy for 4- and 24-bit pages that is released as soon as
// the grey image is made. nullptr when memory runs out.
common::GreyImagePtr grey_page(const BITMAPINFOHEADER* page);

// Sum of all pixel values divided by rows x cols.
double mean_grey(const common::GreyImage& image);

}  // namespace lattix
