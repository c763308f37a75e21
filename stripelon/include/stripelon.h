/*
 * stripelon.h - decode EAN-13, Interleaved 2 of 5, Code 39 and Code 128
 * barcodes in a region of a page.
 *
 * Link with -lstripelon (pkg-config scantk-stripelon, or the CMake target
 * scantk::stripelon). The page is a packed DIB of 1, 4, 8, 24 or 32 bits
 * per pixel, uncompressed, with equal horizontal and vertical resolution of
 * 100, 200 or 300 dpi (3937, 7874 or 11811 pixels per metre); any other
 * page is refused.
 *
 * Threads: every call runs on the caller's thread. The working storage of
 * a call (scan image, edge table, grey copy of the page) belongs to the
 * calling thread, so calls from different threads do not disturb each
 * other; each thread keeps that storage (about 1.5 MB plus one byte per
 * pixel of the largest page it localized) until it ends.
 *
 * Diagnostics: when a folder "Images_Stripelon" exists beside the library
 * file at load time, every decode call writes parameters_NNNN.txt (its
 * arguments and the decoders' trace lines) and slice_NNNN_RR.bmp (every
 * region as cut) into it.
 */
#ifndef STRIPELON_H
#define STRIPELON_H

#include "scantk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Symbologies (barcodeType). */
enum {
    STP_ITF = 50,     /* Interleaved 2 of 5: an even number of digits, no check */
    STP_CODE39 = 51,  /* the characters between start and stop, as they stand */
    STP_CODE128 = 52, /* code sets A, B and C; FNC1 as GS1-128 (see below) */
    STP_EAN13 = 53,   /* 13 digits, check digit verified */
};

/* Results of the decode exports. */
enum {
    STP_OK = 0,               /* at least one region decoded */
    STP_NOTHING_DECODED = -2, /* no region decoded: none found, none readable,
                                  or barcodeType not 50..53 */
    STP_REFUSED = -4,         /* a null or refused page, a region offset outside the
                           page, or no region list could be made */
    STP_NO_ROOM = -5,         /* maxBufferSize below 4, a null mszCodeline or
                           pDirection, or out of memory */
};

/* A rectangle of the page in pixels: x from the left, y in storage rows
 * (from the bottom row of a bottom-up page). A list ends with a record of
 * four zeros; readers stop at the first record with width or height 0. */
typedef struct BarRegion {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
} BarRegion;

/* The resolutions a page may have, the same across and down, in pixels
 * per metre, coarsest first: 3937, 7874 and 11811 (100, 200 and 300 dpi).
 * A page at any other is refused (-4): resample it to one of these first.
 * Returns how many there are (3) and, when list is not null, points *list
 * at the first; the table is the library's own (never free it) and the one
 * its check of the page reads. */
SCANTK_EXPORT int stp_accepted_resolutions(const int32_t** list);

/* Region sizes in pixels (see STP_DecodeImageEx). */
enum {
    STP_REGION_MARGIN = 40,       /* the columns a region's width gets on its left,
                                     and what a negative offset stands for */
    STP_MAX_REGION_WIDTH = 2048,  /* the widest region a call reads */
    STP_MAX_REGION_HEIGHT = 256,  /* the highest */
};

/* The pixels the decode exports read for pos_x, pos_y, sizeW, sizeH in
 * unit on pBMP (all four -1: the whole page; otherwise a region in inches
 * or millimetres, see STP_DecodeImageEx), so that a caller can show or cut
 * out what a call reads. Returns 0 with *region written; -4 for a null or
 * refused page or an offset outside the page (where the decode exports
 * return -4 too); -2 for all four 0 (the regions are found on the page:
 * STP_LocalizeRegionEx lists them); -5 for a null region. *region is
 * written on 0 only. */
SCANTK_EXPORT int stp_region_pixels(const BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH,
                                    BarRegion* region);

/* Pixels of one length of 0 or more in unit (inches when its low 16 bits
 * are 1, else millimetres) across pBMP (down 0, by biXPelsPerMeter) or
 * down it (down not 0, by biYPelsPerMeter), as the decode exports take each
 * offset and size of a region before its margin and limits: the length
 * times the page's 100, 200 or 300 dpi in integers, over 1 or 25.4 in
 * single precision, truncated toward zero; at most INT32_MAX. -1 for a
 * negative length or a null or refused page. */
SCANTK_EXPORT int stp_length_pixels(const BITMAPINFOHEADER* pBMP, int unit, int length, int down);

/* Copies the version text "Stripelon.dll  --  Version 2.3.0.0, date
 * 06/10/2015" into buffer. A size above 52 takes the whole text and its NUL
 * (result 0); otherwise size - 1 characters and a NUL at buffer[size - 1]
 * are written (result 4). A size of 0 or a null buffer writes nothing. */
SCANTK_EXPORT int STP_GetVersion(char* buffer, unsigned short size);

/* Decodes barcodes of barcodeType in one or more regions:
 *   pos_x = pos_y = sizeW = sizeH = 0   regions found automatically
 *   all four -1                          the whole page (at most 2048 x 256
 *                                        pixels from the bottom-left corner)
 *   otherwise                            a region in inches (low 16 bits of
 *                                        unit = 1) or millimetres (any other
 *                                        unit): pos_x from the right edge of
 *                                        the page to the region's right edge,
 *                                        pos_y from the first stored row,
 *                                        sizeW wide plus 40 pixels to the
 *                                        left, sizeH high; a negative offset
 *                                        stands for 40 pixels, a negative
 *                                        size for the whole page; at most
 *                                        2048 x 256 pixels.
 * Each region is tried in both reading directions over a sweep of grey
 * thresholds, then sharpened; its first success ends the work on it.
 *
 * Second chance, for modules of about one pixel: when no region of the
 * call decoded, the same regions are read once more, in the same way, from
 * copies twice as wide (each added column halfway between its neighbours;
 * only regions of 8, 24 or 32-bit pages at most 1024 pixels wide, so a
 * copy holds at most 2048 x 256 bytes). When that also fails and the
 * regions were found automatically, the page itself is copied twice as
 * wide (at most 32 Mi pixels, 8, 24 or 32-bit pages only; the copy is
 * released before the call returns), regions are found on the copy and
 * mapped back, and each is read as cut and then from its wider copy. The
 * region list then holds those regions. Whatever a call decodes without
 * the second chance is not changed by it; a second chance that runs out of
 * memory leaves the call's result at -2.
 *
 * Scan lines, for what the regions miss: when no region of the call
 * decoded, the page (for automatic and whole-page calls) or the caller's
 * region widened by an eighth of its width on each side is read along
 * straight lines at twelve angles (every 15 degrees, both directions) and
 * many heights, each line thresholded by its own local contrast (bars 20
 * grey levels darker than their paper read) and each character measured at
 * its own width (tight crops, perspective, curved and glossy labels, any
 * angle, modules from 1 to 20 pixels and more). The region list then holds
 * the box round the part of the line that read, within 2048 x 256 pixels.
 * On level and upright lines EAN-13 is also read from the grey itself
 * (each digit matched against its patterns drawn at the line's module and
 * blurred), for blurred photos of modules of one or two pixels.
 *
 * Then, on automatic calls, each located region is read once more widened
 * by an eighth of its width on each side (so a region cut too tight gets
 * its quiet zones back), and when nothing was located the middle 2048 x
 * 256 pixels of the page are read as one region; the region list holds the
 * region that read. All this comes before the second chance.
 *
 * Pages of a million pixels or more are first looked over for a patch of
 * parallel edges at least 4 mm long and 5 mm across (bars of modules up to
 * 2 mm); on a page without one the scan lines over the page and the
 * widened regions are left out, so a barcode of shorter bars on such a page
 * reads only where its located regions (or the second chance) read it.
 *
 * Never a wrong text: in these entries a text counts only when, drawn
 * again as the symbol's elements, it fits the row it was read from
 * (characters, gaps and elements bounded by the row's own module: narrow
 * and wide elements near their neighbours' widths, Code 39 gaps within a
 * narrow width of the symbol's usual gap); EAN-13 needs two rows or lines
 * that read it, or one where every digit fits well; a Code 39 text from a
 * region of four rows or more needs two of them. Interleaved 2 of 5 needs
 * at least 6 digits (itf_fewest_digits), 14 inside a bearer box (ITF-14),
 * and from a region no bar within 10 narrow widths of either end on any
 * row. On scan lines Interleaved 2 of 5 and Code 39 need light in their
 * quiet zones on the lines beside, and the quiet zones must be paper in
 * the grey too (a bar washed out by a highlight still dips below it). A
 * text the strict entry reads is thus given unless it fails these checks
 * (then the call reads on, as if that attempt had failed).
 *
 * GS1-128: on scan lines a Code 128 symbol whose first character is FNC1
 * reads as GS1-128, the FNC1 not written (it is what the AIM identifier
 * "]C1" names) and every later FNC1 written as the group separator 0x1D.
 *
 * STP_DecodeImageExStrict is the same call without the second chance, the
 * scan lines and the checks; the other decode exports have them.
 *
 * mszCodeline (maxBufferSize bytes) receives the texts in the order their
 * regions decoded, each followed by a NUL, then one more NUL ("" is two
 * NULs). Two bytes are kept for the closing NULs; the rest is shared by
 * the texts, which are cut to fit, and once less than two bytes remain no
 * further region is read. Nothing is written past maxBufferSize.
 *
 * *regions (may be null when the list is not wanted) receives the regions
 * that decoded, in the same order, ended by four zeros; release it with
 * STP_FreeRegion. *pDirection becomes 1 when the first text was read left
 * to right, 2 right to left, 0 when nothing decoded.
 *
 * On -4 and -5 neither the closing NULs nor the direction are written and
 * *regions stays null. */
SCANTK_EXPORT int STP_DecodeImageEx(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH,
                                    int barcodeType, int maxBufferSize, char* mszCodeline, BarRegion** regions,
                                    int* pDirection);

/* STP_DecodeImageEx without the second chance, the scan lines and the
 * checks of its texts: the regions are read only as cut from the page. */
SCANTK_EXPORT int STP_DecodeImageExStrict(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH,
                                          int barcodeType, int maxBufferSize, char* mszCodeline, BarRegion** regions,
                                          int* pDirection);

/* Options of STP_DecodeImageOpt. */
enum {
    STP_OPT_CODE39_FULL_ASCII = 1, /* Code 39 texts that are full ASCII ("+A" for "a",
                                      "$M" for a carriage return, ...) come back as the
                                      characters they stand for; others as read */
    STP_OPT_NO_SCAN_LINES = 2,     /* no reading along scan lines */
    STP_OPT_EAN_ADDONS = 4,        /* EAN-13 (and UPC-A, which reads as EAN-13 with a
                                      leading 0) with its 2- or 5-digit add-on, after a
                                      space ("9780804816632 51599"); the symbol is then
                                      read along scan lines first, and alone when it has
                                      no add-on */
};

typedef struct STP_Options {
    unsigned int flags;    /* STP_OPT_... values or-ed together, or 0 */
    int itf_fewest_digits; /* Interleaved 2 of 5 texts with fewer digits are not read
                              (a part of a longer symbol can look whole); 0 for the
                              default of 6, at least 2 */
} STP_Options;

/* STP_DecodeImageEx with options; a null options reads as STP_DecodeImageEx
 * does. */
SCANTK_EXPORT int STP_DecodeImageOpt(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH,
                                     int barcodeType, const STP_Options* options, int maxBufferSize, char* mszCodeline,
                                     BarRegion** regions, int* pDirection);

/* STP_DecodeImageEx without the region list. */
SCANTK_EXPORT int STP_DecodeImage(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH,
                                  int barcodeType, int maxBufferSize, char* mszCodeline, int* pDirection);

/* STP_DecodeImage with a 512-byte buffer and no direction. */
SCANTK_EXPORT int STP_DecodeFileBmp(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH,
                                    int barcodeType, char* mszCodeline);

/* STP_DecodeFileBmp that also hands back the region list. */
SCANTK_EXPORT int STP_DecodeFileBmpEx(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH,
                                      int barcodeType, char* mszCodeline, BarRegion** regions);

/* Regions of the page that may hold a barcode, top of the page first, at
 * most ten, each at most 2048 x 256 pixels. barcodeType sets how many bars
 * a region needs (51: 15, 52: 10, 53: 12, anything else: 9);
 * STP_LocalizeRegion uses -1. The list may hold only the closing record;
 * null for a null or refused page. Release the list with STP_FreeRegion. */
SCANTK_EXPORT BarRegion* STP_LocalizeRegion(BITMAPINFOHEADER* pBMP);
SCANTK_EXPORT BarRegion* STP_LocalizeRegionEx(BITMAPINFOHEADER* pBMP, int barcodeType);

/* Releases a region list. Returns 0, or -5 for a null list. */
SCANTK_EXPORT int STP_FreeRegion(BarRegion* regions);

/* What a result of these calls means, in words ("decoded" for STP_OK, "no
 * barcode found" for STP_NOTHING_DECODED); a code the library does not
 * define gives "decoding failed". The text is constant: never free it. */
SCANTK_EXPORT const char* stp_status_text(int status);

#ifdef __cplusplus
}
#endif

#endif /* STRIPELON_H */
