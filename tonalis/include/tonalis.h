// tonalis.h - turn an 8-bit grey page into a 1-bit black-and-white page.
//
// Link with -ltonalis (pkg-config scantk-tonalis, or the CMake target
// scantk::tonalis). Calls share no state and may run concurrently.
#pragma once

#include "scantk_types.h"

// Binarizes `input` (a packed DIB of 8 bits per pixel, rows bottom-up).
// The int and double arguments are not used.
//
// On 0, *output holds a new 1-bit packed DIB (black = 0, white = 1), or
// null when no memory was left for it. The block comes from calloc():
// release it with free().
//
// Returns 0, TONALIS_BAD_IMAGE (-1) for an unacceptable image (no pixel
// rows, not 8-bit, width or height below 1, negative height; *output
// untouched), or TONALIS_PROCESSING_FAILED when the image pipeline failed
// (for example out of memory inside it; *output untouched).
SCANTK_EXPORT int DOvuridi(BITMAPINFOHEADER* input, int unused_int, double unused_double,
                           BITMAPINFOHEADER** output);

enum {
    TONALIS_BAD_IMAGE = -1,
    TONALIS_PROCESSING_FAILED = -2,
};
