// lattix.h - read the PDF417 symbol on the back of a driving licence or
// identity card.
//
// Link with -llattix (pkg-config scantk-lattix, or the CMake target
// scantk::lattix). Every call keeps its working storage to itself (the
// error correction's tables belong to the calling thread), so calls on
// different threads may overlap.
#pragma once

#include "scantk_types.h"

// Finds the PDF417 symbol on `image` (a packed DIB of 4, 8 or 24 bits per
// pixel, rows bottom-up, resolution in biYPelsPerMeter) and decodes it.
//
// The page is converted to 8-bit grey (a 4-bit value n becomes 16 n, a
// 24-bit pixel (B + G + R) / 3; the colour table is never consulted), up to
// ten candidate regions are located and each is read at two rounding
// floors; the first region whose codewords survive error correction ends
// the call.
//
//   text        receives the decoded bytes, not terminated; room for 2700.
//               Only the symbol's data: a Macro PDF417 control block, ECIs
//               and reader initialisation are not part of it
//               (lattix_read_licence_info gives them)
//   textLength  receives the number of bytes written (on success only)
//   corrected   receives the number of codewords the error correction
//               repaired, or -1 when correction failed or was not allowed;
//               written at every correction attempt, not at all when no
//               attempt got that far
//
// The page block must hold the 40-byte header, the full colour table of
// its depth (1024 bytes at 8 bits, 64 at 4 bits, none at 24) and height x
// stride bytes of rows. Every size is taken from width, height and stride;
// biSizeImage may be 0, and when it is filled in it must not be smaller
// than height x stride.
//
// Returns 0 on success. On failure text and textLength are left untouched
// and the result is negative; see the LATTIX_* codes below. -1 to -21 are
// the status of the last decode attempt, -30 and beyond are given before
// any attempt.
//
// When none of the candidate regions reads, a second chance follows before
// the call returns. An image of at most 1.5 Mi pixels whose gradients
// could be a symbol's (a tight crop or a small render: no quiet zone,
// modules of one or two pixels, rows of two or three), that states a
// resolution of 1000 to 400000 pixels per metre and whose ink fills most
// of it is first read as the symbol itself: the ink's bounding box is
// given a quiet zone, read at its own scale when its rows show modules of
// 1.8 pixels or more, then resampled from that module width, and read as
// printed, mirrored and turned by a quarter; data columns cut off
// at an edge are erasures there, and modules under two pixels (which a
// render scaled by nearest pixels makes one pixel and now and then two) are
// read again on the symbol's own module grid. Then the regions (found again on a
// lightly smoothed page below 600 dpi, on the page turned by 90 degrees for a card
// scanned portrait, on the page at half scale for a fine scan of large
// modules, or, at any angle on pages stating 100 dpi or more and on
// photographs of 3 megapixels or more whatever they state, where the
// page's texture shows a patch of bars and rows, when there were none) are
// turned upright by the symbol's measured angle, resampled to about 3.5
// pixels per module across the bars (along them until three modules span
// six pixels) and read again, plain, then sharpened, then with
// stretched contrast; a symbol that still does not read is rectified
// through the homography of its own start and stop patterns (found along
// scan lines across it and fitted as two lines, whose ends are its
// corners), which takes out the keystone of a card photographed at an
// angle (on a photograph, a page of 3 megapixels or more that is no fine
// scan, this comes first), and read as printed and mirrored: plain, sharpened and with its
// local contrast stretched (for shadows and highlights), each also with
// the cells a saturated highlight covers as erasures. There the cells the readers
// left unread enter the error correction as erasures (known places), so
// that twice as many of them can be restored as misread ones; the two
// verification check codewords still decide. A reading that does not
// correct is made again with its rows where the row numbers of its
// indicator codewords put them, when those differ from an even share of
// the scan lines: rows cut away at the top or bottom edge are erasures, and
// rows seen past the count the indicators give (within its group of three)
// are read too. It only ever changes the
// result of a page the first attempt could not read: a page that the first
// attempt reads gives the same text, length, corrections and result
// either way (the correction count is the first attempt's, not that of a
// resampled copy, which may differ), and when the second chance reads
// nothing either, the result and corrected are the first attempt's. Its
// resampled cut-outs are held to at most twice the page's pixels and
// 16 Mi pixels (an image read as the symbol itself counting as at least
// 1 Mi pixels), so that it never holds much more memory than the page
// itself.
// lattix_read_licence_strict is the same call without it.
// A C++ name by design (the scanner application imports it so); C programs
// use lattix_read_licence below, and the header compiles as C.
#ifdef __cplusplus
SCANTK_EXPORT int ReadPDF417DriverLicense(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected);
extern "C" {
#endif

// The same as ReadPDF417DriverLicense (second chance included), under a
// plain C name for callers that cannot import the decorated one.
SCANTK_EXPORT int lattix_read_licence(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected);

// ReadPDF417DriverLicense without the second chance: the first attempt
// alone, for callers that need its results exactly (the command-line
// tool's `pdf417 --strict`).
SCANTK_EXPORT int lattix_read_licence_strict(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected);

// Room of each text field of LattixSymbolInfo, its terminating NUL included.
#define LATTIX_INFO_TEXT 256
// How many Extended Channel Interpretations LattixSymbolInfo lists.
#define LATTIX_INFO_ECIS 16

// What a symbol says about its data besides the data itself; none of it is
// ever part of the text. Absent numbers are -1, absent texts empty.
typedef struct LattixSymbolInfo {
    // Macro PDF417: the symbol is one segment of a file spread over several
    // symbols (control block 928 after the data).
    int macro;          // 1 when the symbol carries a control block
    int segment_index;  // the segment's index, counted from 0 (-1 when unreadable)
    int last_segment;   // 1 when the block ends with the terminator 922
    // The file id shared by all segments of the file: each of its codewords
    // as three digits ("001" "234" gives "001234").
    char file_id[LATTIX_INFO_TEXT];
    // The optional fields (923 and a field number); numbers above 18
    // digits are given as absent.
    char file_name[LATTIX_INFO_TEXT];  // field 0
    long long segment_count;           // field 1
    long long time_stamp;              // field 2: seconds since 1970-01-01 UTC
    char sender[LATTIX_INFO_TEXT];     // field 3
    char addressee[LATTIX_INFO_TEXT];  // field 4
    long long file_size;               // field 5: bytes of the whole file
    long long checksum;                // field 6: the CRC-16 of the whole file
    int truncated;                     // 1 when a text field was longer than its room and was cut
    // Extended Channel Interpretations (codewords 925 to 927): how the bytes
    // from eci_offset[k] on are to be read (3 = ISO 8859-1, 26 = UTF-8, ...).
    // eci_count counts all of the symbol's; the first LATTIX_INFO_ECIS are
    // listed.
    int eci_count;
    int eci[LATTIX_INFO_ECIS];
    int eci_offset[LATTIX_INFO_ECIS];
    // 1 when the symbol is a reader-initialisation symbol (codeword 921):
    // its data programs the reader rather than being read out.
    int reader_init;
} LattixSymbolInfo;

// lattix_read_licence and lattix_read_licence_strict that also give what
// the symbol says about its data: the text, length and result are the same
// call's, and on success *info is written (on failure it is left as it
// was). info must not be null (LATTIX_BAD_ARGUMENT).
SCANTK_EXPORT int lattix_read_licence_info(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected,
                                           LattixSymbolInfo* info);
SCANTK_EXPORT int lattix_read_licence_strict_info(BITMAPINFOHEADER* image, char* text, short* textLength,
                                                  short* corrected, LattixSymbolInfo* info);
#ifdef __cplusplus
}
#endif

// Failure codes of ReadPDF417DriverLicense.
enum {
    // Trimming left nothing of the last region, or its mirrored reading left
    // more than 2^level - 1 codewords unread.
    LATTIX_TRIMMED_AWAY = -1,
    // The last reading found no start pattern on enough scan lines.
    LATTIX_NO_START = -5,
    // No stop pattern in the mirrored reading of the symbol turned by 180
    // degrees (the region was then not read at the second rounding floor).
    LATTIX_NO_STOP = -6,
    // The row indicators of the upright reading gave no valid symbol size.
    LATTIX_BAD_SIZE_UPRIGHT = -7,
    // The row indicators of the mirrored reading gave no valid symbol size.
    LATTIX_BAD_SIZE_MIRRORED = -8,
    // Codewords were read at both rounding floors, but error correction
    // failed, was not allowed (error-correction level 9 or more, 930
    // codewords or more), or the corrected codewords did not decode: a
    // length descriptor below 1 or leaving no room for the check
    // codewords, or no data byte at all (what a mostly unread symbol
    // corrects to).
    LATTIX_CORRECTION_FAILED = -21,
    // The locator found no candidate region on the page (blank or uniform
    // pages, pages without any bar pattern, resolutions below 1000 pixels
    // per metre).
    LATTIX_NO_CANDIDATE = -30,
    // image, text, textLength or corrected is null.
    LATTIX_BAD_ARGUMENT = -31,
    // biBitCount is not 4, 8 or 24, or biCompression is not 0 (BI_RGB):
    // run-length, bit-field or embedded JPEG/PNG rows are refused.
    LATTIX_BAD_DEPTH = -32,
    // Width or height below 1 (top-down pages with a negative height
    // included), rows or a page that do not fit 32-bit sizes (2^31 pixels
    // or more), or a biSizeImage smaller than height x stride.
    LATTIX_BAD_SIZE = -33,
    // The grey page or a cut-out could not be allocated.
    LATTIX_NO_MEMORY = -34,
};

#ifdef __cplusplus
extern "C" {
#endif

// The resolutions a page may have: any, so none are listed. Returns 0
// and, when list is not null, sets *list to null. The locator's sizes
// scale with biYPelsPerMeter, and below 1000 pixels per metre (25 dpi)
// it finds nothing (LATTIX_NO_CANDIDATE). (The other libraries answer the
// same question with their lists, so that a caller treats all of them
// alike.)
SCANTK_EXPORT int lattix_accepted_resolutions(const int32_t** list);

// What a result of these calls means, in words ("decoded" for 0, "no
// PDF417 symbol found" for LATTIX_NO_CANDIDATE); a code the library does
// not define gives "decoding failed". The text is constant: never free it.
SCANTK_EXPORT const char* lattix_status_text(int status);

#ifdef __cplusplus
}
#endif
