// The one check of a caller's packed DIB header, before any pixel is read.
//
// The libraries take different pages: their depths, whether biSizeImage may
// be 0, whether a block shorter than its rows is refused or read as far as
// it goes, a limit on the pixels of one call, the resolutions. Those are
// the rules; the check says which rule a header breaks, and each library
// turns that into its own code where its exports meet the caller.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "scantk_types.h"

namespace common {

// The first rule a header breaks, tested in this order.
enum class DibFault {
    none,
    no_header,     // a null header
    depth,         // biBitCount not among the accepted depths
    compression,   // biCompression other than 0: the rows are not pixels as they stand
    size,          // width or height below 1, more pixels than the rules allow, or rows beyond 32-bit sizes
    block_length,  // biSizeImage 0 where it must give the rows, or below the rows where that is refused
    resolution,    // unequal horizontal and vertical resolutions, or one that is not accepted
};

struct DibRules {
    // The biBitCount values taken, each a depth of the kit (1, 4, 8, 24, 32).
    std::span<const int> depths{};
    // The resolutions taken, in pixels per metre, the same across and down;
    // when empty, any resolution is taken.
    std::span<const std::int32_t> resolutions{};
    // The most pixels (width x height) one page may have.
    std::int64_t max_pixels = std::numeric_limits<std::int64_t>::max();
    // The rows must fit 32-bit sizes at the page's depth; with this, also
    // at 8 bits a pixel, for a library that copies the page to 8-bit grey.
    bool grey_copy_must_fit = false;
    // biSizeImage 0: the rows as the sizes declare them (true), or no rows
    // at all, which is refused (false).
    bool zero_size_image_means_all_rows = true;
    // A biSizeImage below the declared rows: refused (true), or the block
    // is read as far as biSizeImage goes (false).
    bool short_block_refused = true;
};

// Checks the header against the rules; reads the header only.
DibFault check_dib(const BITMAPINFOHEADER* header, const DibRules& rules);

}  // namespace common
