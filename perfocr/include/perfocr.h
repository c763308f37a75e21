/*
 * perfocr.h - the reference OCR engine for micro-perforated text.
 *
 * A shared library (libperfocr.so; in the build tree it is written beside
 * the scantk executable, ${PROJECT_BINARY_DIR}/bin/libperfocr.so) that a
 * caller loads with dlopen() and passes to Sievra as its OCR module handle.
 * Sievra finds the five entries below by name.
 *
 * DECODE_ReadText reads the perforated characters inside a region of a
 * straightened scan: it finds the holes, groups them into lines and
 * character grids and matches every grid against the glyph shapes (mirrored
 * on the back, where the card is seen from behind). Holes are dark spots
 * well below the card; when some of the characters they give stay unread or
 * fit their glyphs only in part, the field is read again with fainter spots
 * counted and cut apart where blur has run them together (the light-band
 * holes of a blurred 200 dpi scan), and the reading with more characters
 * recognised, or as many fitting their glyphs better, is the one returned.
 * Perforated text is taken as monospaced, one slot of six cell columns per
 * character (lines that do not fit are cut at the gaps between holes). A
 * character with up to half of its glyph's holes missing or extra is still
 * read, so that a card with too few holes reads as its text and is judged by
 * its holes; it needs at least half of its glyph's holes, and two or more.
 *
 * Only perforation is read: holes on one lattice, judged from the holes
 * themselves. The pitch is what the holes' distances to their nearest
 * neighbours measure; each line's own lattice, fitted along and across the
 * line, must have that pitch within 12 per cent (so all lines agree), and
 * most of the line's holes must lie on it. The pitch itself must be one
 * whose cells Sievra's hole templates match within the grid scale tolerance
 * (0.35 of the template's side): no finer than the template of the page's
 * resolution fits, no coarser than the 200 dpi template fits (0.69 mm):
 *
 *   200 dpi (template 4 pixels): 2.6 to 5.4 pixels, 0.33 to 0.69 mm;
 *   300 dpi (template 5 pixels): 3.25 to 8.1 pixels, 0.28 to 0.69 mm;
 *
 * (the nominal pitch, 0.5 mm, is 3.9 and 5.9 pixels). At 300 dpi the grid
 * method itself takes cells up to 6.75 pixels (0.57 mm); coarser fields are
 * read so that the correlation and agreement methods judge them. A page of
 * another resolution is held to the millimetres of 200 dpi below 250 dpi and
 * of 300 dpi from there on. At 200 dpi the holes of a field finer than about
 * 0.38 mm (3 pixels) are too small to be found reliably. Noise, print,
 * checkerboards, blank pages and scattered dots read as no character at all
 * (result 0), and so does a region with more than PERFOCR_MAX_HOLES
 * hole-sized spots. A field turned by up to PERFOCR_MAX_TURN_DEG degrees (a
 * page the straightener left turned) is read along its own lines; its boxes
 * are then the upright rectangles around the turned glyph grids. It writes
 *
 *   - the text: a leading '>' (a marker the caller drops), then the lines
 *     from top to bottom separated by '_', NUL-terminated within `capacity`
 *     bytes; an unreadable character is '!'. The back is read in the order
 *     of the mirrored text (right to left in the image), so both sides give
 *     the same text;
 *   - one box per character, in the order of the text, ended by an entry
 *     whose code is 0xFF; at most PERFOCR_MAX_BOXES entries in all.
 *
 * Box coordinates: y0, y1 count rows from the top of the image (first and
 * last row), x0, x1 are columns, counted from the right edge on the front
 * and from the left edge on the back. At 300 dpi the engine's boxes start
 * two rows above and one column before the glyph grid and end one row above
 * it (y0 - 2, y1 - 1, x0 - 1, x1), so that adding (+2, +1, +1, 0), mirroring
 * the front's columns and turning the rows into bottom-up rows gives the
 * glyph grid exactly; at 200 dpi the boxes are the glyph grid itself.
 *
 * The result is the number of characters read (0 or more), or a negative
 * code (PERFOCR_E_*). The engine keeps no state between calls apart from
 * the two mode switches, so calls from several threads may overlap.
 */
#ifndef PERFOCR_H
#define PERFOCR_H

#include <stdint.h>

#include "scantk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PERFOCR_MAX_BOXES 256
#define PERFOCR_END_OF_BOXES 0xFF

/* Most pixels one call reads (the region cut to the image): 4096 x 4096.
 * Larger regions are refused with PERFOCR_E_TOO_LARGE, so that a call never
 * allocates more than a few bytes per pixel of this bound. */
#define PERFOCR_MAX_REGION_PIXELS (1 << 24)
/* Most hole-sized spots a region may show and still be read. */
#define PERFOCR_MAX_HOLES 16384
/* Largest turn of a field that is read along its lines. */
#define PERFOCR_MAX_TURN_DEG 10

/* Result codes of DECODE_ReadText. */
#define PERFOCR_E_ARGUMENT -1 /* a null pointer or a text capacity below 2 */
#define PERFOCR_E_REGION -2   /* the region lies outside the image or is empty */
#define PERFOCR_E_IMAGE \
    -3                         /* the image has an unusable header, compressed
                                  rows or a biSizeImage short of its rows */
#define PERFOCR_E_MEMORY -4    /* out of memory */
#define PERFOCR_E_TOO_LARGE -5 /* the region has more than PERFOCR_MAX_REGION_PIXELS pixels */
#define PERFOCR_E_INTERNAL -6  /* an unexpected failure inside the engine */

#pragma pack(push, 1)
/* One character box, 20 bytes. */
typedef struct PerfocrCharBox {
    int32_t y0, y1, x0, x1;
    uint8_t code;
    uint8_t padding[3];
} PerfocrCharBox;

/* Reading options, 28 bytes ("MNS", 1, 1, ...): accepted, not interpreted. */
typedef struct PerfocrReadOptions {
    uint8_t bytes[28];
} PerfocrReadOptions;
#pragma pack(pop)

/* Reads the region (x, y, width, height in pixels, y counted in storage
 * order from the bottom row; cut to the image) of a packed DIB of 1, 4, 8,
 * 24 or 32 bits, uncompressed, bottom-up, at most 32768 pixels a side,
 * whose block holds the full colour table and every row (biSizeImage 0 or
 * at least the rows' size). side: 0 front, 1 back. `text` has
 * room for `capacity` bytes, `boxes` for PERFOCR_MAX_BOXES entries. */
SCANTK_EXPORT int32_t DECODE_ReadText(const BITMAPINFOHEADER* dib, int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t side, const PerfocrReadOptions* options, int32_t capacity, char* text,
                                      PerfocrCharBox* boxes);

/* Mode switches; they are recorded but do not change what is read. */
SCANTK_EXPORT void DECODE_SetCaptureModeOn(void);
SCANTK_EXPORT void DECODE_SetCaptureModeOff(void);
SCANTK_EXPORT void DECODE_SetFastModeOn(void);
SCANTK_EXPORT void DECODE_SetFastModeOff(void);

/* Current state of the switches: bit 0 capture mode, bit 1 fast mode. */
SCANTK_EXPORT int32_t DECODE_GetModes(void);

#ifdef __cplusplus
}
static_assert(sizeof(PerfocrCharBox) == 20, "a character box is 20 bytes");
static_assert(sizeof(PerfocrReadOptions) == 28, "the reading options are 28 bytes");
#endif

#endif /* PERFOCR_H */
