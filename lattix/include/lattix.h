// lattix.h - read the PDF417 symbol on the back of a driving licence or
// identity card.
//
// Link with -llattix (pkg-config scantk-lattix, or the CMake target
// scantk::lattix). The library keeps working tables in process-wide
// storage: calls must not overlap.
#pragma once

#include "scantk_types.h"

// Finds the PDF417 symbol on `image` (a packed DIB of 4, 8 or 24 bits per
// pixel, rows bottom-up, resolution in biYPelsPerMeter) and decodes it.
//
//   text        receives the decoded bytes, not terminated; room for 2700
//   textLength  receives the number of bytes written (on success only)
//   corrected   receives the number of codewords the error correction
//               repaired, or -1 when correction failed; written at every
//               correction attempt
//
// Returns 0 on success. On failure text and textLength are left untouched
// and the result is negative; see the LATTIX_* codes below.
SCANTK_EXPORT int ReadPDF417DriverLicense(BITMAPINFOHEADER* image, char* text,
                                          short* textLength, short* corrected);

// Failure codes of ReadPDF417DriverLicense.
enum {
    LATTIX_TRIMMED_AWAY = -1,      // trimming left nothing, or too many codewords unread
    LATTIX_NO_START = -5,          // no usable start pattern
    LATTIX_NO_STOP = -6,           // no usable stop pattern in the turned reading
    LATTIX_BAD_SIZE_UPRIGHT = -7,  // row indicators gave no valid symbol size
    LATTIX_BAD_SIZE_MIRRORED = -8, // the same, in the mirrored reading
    LATTIX_CORRECTION_FAILED = -21,// codewords read, error correction failed
    LATTIX_NO_CANDIDATE = -30,     // no candidate region on the page
    LATTIX_BAD_ARGUMENT = -31,     // a null pointer argument
    LATTIX_BAD_DEPTH = -32,        // biBitCount other than 4, 8 or 24
    LATTIX_BAD_SIZE = -33,         // width or height below 1, or rows that overflow
    LATTIX_NO_MEMORY = -34,        // a working buffer could not be obtained
};
