/*
 * stripelon.h - decode EAN-13, Interleaved 2 of 5, Code 39 and Code 128
 * barcodes in a region of a page.
 *
 * Link with -lstripelon (pkg-config scantk-stripelon, or the CMake target
 * scantk::stripelon). The page is a packed DIB of 1, 4, 8, 24 or 32 bits
 * per pixel with equal horizontal and vertical resolution of 100, 200 or
 * 300 dpi (3937, 7874 or 11811 pixels per metre).
 */
#ifndef STRIPELON_H
#define STRIPELON_H

#include "scantk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Symbologies (barcodeType). */
enum {
    STP_ITF = 50,     /* Interleaved 2 of 5 */
    STP_CODE39 = 51,
    STP_CODE128 = 52,
    STP_EAN13 = 53,
};

/* Results of the decode exports. */
enum {
    STP_OK = 0,
    STP_NOTHING_DECODED = -2,
    STP_REFUSED = -4,   /* page refused, region outside the page, localization failed,
                           or a null pBMP */
    STP_NO_ROOM = -5,   /* maxBufferSize below 4, out of memory, or a null
                           mszCodeline or pDirection */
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

/* Copies the version text into buffer (size bytes). Returns 0 when it fit
 * whole, 4 when it was cut; a size of 0 writes nothing. */
SCANTK_EXPORT int STP_GetVersion(char *buffer, unsigned short size);

/* Decodes barcodes of barcodeType in one region:
 *   pos_x = pos_y = sizeW = sizeH = 0   regions found automatically
 *   all four -1                          the whole page (at most 2048 x 256)
 *   otherwise                            a region in inches (unit 1) or
 *                                        millimetres (any other unit)
 * The texts are written to mszCodeline NUL-separated, followed by one more
 * NUL. *regions receives the list of regions that decoded (release it with
 * STP_FreeRegion); *pDirection 1 for left to right, 2 for right to left, 0
 * when nothing decoded. */
SCANTK_EXPORT int STP_DecodeImageEx(BITMAPINFOHEADER *pBMP, int unit, int pos_x, int pos_y,
                                    int sizeW, int sizeH, int barcodeType, int maxBufferSize,
                                    char *mszCodeline, BarRegion **regions, int *pDirection);

/* STP_DecodeImageEx without the region list. */
SCANTK_EXPORT int STP_DecodeImage(BITMAPINFOHEADER *pBMP, int unit, int pos_x, int pos_y,
                                  int sizeW, int sizeH, int barcodeType, int maxBufferSize,
                                  char *mszCodeline, int *pDirection);

/* STP_DecodeImage with a 512-byte buffer and no direction. */
SCANTK_EXPORT int STP_DecodeFileBmp(BITMAPINFOHEADER *pBMP, int unit, int pos_x, int pos_y,
                                    int sizeW, int sizeH, int barcodeType, char *mszCodeline);

/* STP_DecodeFileBmp that also hands back the region list. */
SCANTK_EXPORT int STP_DecodeFileBmpEx(BITMAPINFOHEADER *pBMP, int unit, int pos_x, int pos_y,
                                      int sizeW, int sizeH, int barcodeType, char *mszCodeline,
                                      BarRegion **regions);

/* Regions that may hold a barcode (of any type, or of barcodeType), or
 * null for a refused page. Release the list with STP_FreeRegion. */
SCANTK_EXPORT BarRegion *STP_LocalizeRegion(BITMAPINFOHEADER *pBMP);
SCANTK_EXPORT BarRegion *STP_LocalizeRegionEx(BITMAPINFOHEADER *pBMP, int barcodeType);

/* Releases a region list. Returns 0, or -5 for a null list. */
SCANTK_EXPORT int STP_FreeRegion(BarRegion *regions);

#ifdef __cplusplus
}
#endif

#endif /* STRIPELON_H */
