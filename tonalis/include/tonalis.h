// tonalis.h - turn an 8-bit grey page into a 1-bit black-and-white page.
//
// Link with -ltonalis (pkg-config scantk-tonalis, or the CMake target
// scantk::tonalis). Calls share no state and may run concurrently.
#pragma once

#include "scantk_types.h"

// The largest page, in pixels, that one call takes (A3 at 1200 dpi is
// 140 million). A call needs about 3 bytes of working memory a pixel.
#define TONALIS_MAX_PIXELS 200000000

// Binarizes `input`: an uncompressed packed DIB of 8 bits per pixel whose
// pixel rows start 1064 bytes after the header (256-entry colour table),
// bottom-up, each padded to a multiple of 4 bytes. A pixel's value is its
// grey level; the colour table is not read. At most biSizeImage bytes of
// rows are read (never more than height rows), so the block must hold the
// header, the table and biSizeImage bytes (or all the rows, when
// biSizeImage claims more); pixels beyond biSizeImage read as level 0.
// The contrast is boosted, the background flattened and each pixel decided
// against a local threshold.
//
// The int and double arguments are not used.
//
// On 0, *output holds a new 1-bit packed DIB of the input's size and
// resolution (biXPelsPerMeter in both fields, whatever its value; colour 0
// black, 1 white; rows from byte 48 in the input's row order), or null
// when no memory was left for it: test it. The block comes from calloc(),
// is zero-filled and is 7000 bytes longer than the input's pixel rows (at
// least as long as the 1-bit image): release it with free().
//
// Returns
//   0                          done (see above);
//   TONALIS_BAD_IMAGE (-1)     null input or output pointer, no pixel rows
//                              (biSizeImage 0), depth other than 8,
//                              biCompression other than 0, width or height
//                              below 1 (a negative height included), or
//                              more than TONALIS_MAX_PIXELS pixels;
//   TONALIS_PROCESSING_FAILED  the image pipeline failed (an OpenCV error
//                    (-2)      or no memory for its working images).
// On a negative result *output is left untouched.
#ifdef __cplusplus
SCANTK_EXPORT int DOvuridi(BITMAPINFOHEADER* input, int unused_int, double unused_double, BITMAPINFOHEADER** output);
extern "C" {
#endif

// The same call as DOvuridi, with the same arguments, output and results,
// under a plain C name for callers that cannot import the decorated one
// (C programs, Python's ctypes). This header may be included from C, which
// sees this entry only.
SCANTK_EXPORT int tonalis_binarize(BITMAPINFOHEADER* input, int unused_int, double unused_double,
                                   BITMAPINFOHEADER** output);

#ifdef __cplusplus
}
#endif

enum {
    TONALIS_BAD_IMAGE = -1,
    TONALIS_PROCESSING_FAILED = -2,
};

#ifdef __cplusplus
extern "C" {
#endif

// The resolutions a page may have: any, so none are listed. Returns 0
// and, when list is not null, sets *list to null; the page's resolution
// is only copied to the output. (The other libraries answer the same
// question with their lists, so that a caller treats all of them alike.)
SCANTK_EXPORT int tonalis_accepted_resolutions(const int32_t** list);

// What a result of these calls means, in words ("binarized" for 0); a code
// the library does not define gives "binarization failed". The text is
// constant: never free it.
SCANTK_EXPORT const char* tonalis_status_text(int status);

#ifdef __cplusplus
}
#endif
