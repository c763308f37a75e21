/*
 * sievra.h - validate the micro-perforated text of an identity document
 * from its front and back scans.
 *
 * Link with -lsievra (pkg-config scantk-sievra, or the CMake target
 * scantk::sievra). Scans are packed DIBs of 4, 8, 24 or 32 bits at 200 or
 * 300 dpi (7874 or 11811 px/m, equal in X and Y), bottom-up; front and back
 * have the same depth and resolution. Regions are four floats in
 * millimetres: x, y, width, height, x from the left edge of the front scan
 * and y from its bottom row (rows are counted in storage order); on the
 * back the region is mirrored. Regions are clipped to each scan: one that
 * reaches past an edge is cut there, and one lying wholly beyond an edge
 * becomes the one-pixel-wide strip along that edge and is read and judged
 * like any other (result 0). Only a width or height that rounds to 0
 * pixels or less, wherever the region lies (also on or beyond an edge or
 * corner), or a NaN or infinite value, gives -3.
 *
 * Scans are uncompressed (biCompression 0); biSizeImage may be 0, and when
 * it is filled in it must cover every row (height x padded row length).
 *
 * Use: SV_CreateDocProcInstance() once per document (it straightens both
 * scans), then one SV_CreateDocReadInstance(Ex)() per perforated field,
 * then the getters, then the two close calls (in either order). Every
 * pointer a getter returns lives until its instance is closed.
 *
 * The OCR engine is a shared object the caller loads with dlopen(); its
 * handle is passed as `ocr`. Sievra looks up "DECODE_ReadText" (required)
 * and "DECODE_SetCaptureModeOn/Off", "DECODE_SetFastModeOn/Off" (optional;
 * each "Off" entry is called before every side's reading when both of its
 * pair exist). The event handle is an eventfd(2) descriptor cast to HANDLE
 * (or null); it is signalled just before each side's text reading.
 *
 * Straightener: when the library is loaded (an ELF constructor) it binds
 * the straightening library's two entries by name, "skewfix_straighten" and
 * "skewfix_release", from "libskewfix.so" in the folder of libsievra.so,
 * else from "libskewfix.so" or "libskewfix.so.0" on the loader's search
 * path. Loading also creates the library lock, the trace folder path and
 * the hole templates and glyph table. Should any of this fail, the library
 * stays loaded (a constructor cannot refuse the load) but inert: every call
 * that needs that state fails with SV_FAILURE (-4) and creates nothing.
 *
 * Tracing: when a folder "Images_Sievra" exists beside the program's
 * executable, SV_EnableTracing() makes every document and reading write
 * BMP images, text reports and little-endian binary dumps there.
 *
 * Threads: any call may come from any thread. Readings of one document may
 * run at the same time (if the OCR engine allows it); closing an instance
 * while another thread uses it is the caller's error.
 *
 * Limits: 256 text bytes and 256 character boxes per side (end marker
 * included), 2048 holes per character or region. What the OCR engine
 * returns is held to these limits: a text without a terminator is cut at
 * 254 characters and a box list without an end marker ends at its 256th
 * entry. An engine must not write beyond those 256 bytes and 256 boxes.
 */
#ifndef SIEVRA_H
#define SIEVRA_H

#include "scantk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DocProcInstance DocProcInstance;
typedef struct DocReadInstance DocReadInstance;

/* Methods. */
enum {
    SV_HOLES_AREA_METHOD = 0,
    SV_HOLES_RECOGNITION_METHOD = 1,
    SV_CHARS_MATCHING_METHOD = 2,
};

/* Return codes (results and rc out-parameters). */
enum {
    SV_OK = 0,
    SV_NULL_INSTANCE = -1,         /* a required instance is null; SV_GetScore on a
                                reading without text */
    SV_BAD_IMAGES = -2,            /* the scans are not an acceptable pair (null,
                                1-bit, top-down, other resolution, unlike,
                                compressed, biSizeImage short of the rows) */
    SV_EMPTY_REGION = -3,          /* the region's width or height is 0 pixels or
                                less, it is empty on a side once clipped, has
                                a NaN or infinite value, or the region
                                pointer is null */
    SV_FAILURE = -4,               /* out of memory, a lock failure, or a library
                                whose loading failed */
    SV_NO_PATTERN = -5,            /* no reference pattern on either side; the
                                document is returned, default method 2 */
    SV_NO_STRAIGHTENED_IMAGE = -6, /* the straightener returned no image, or
                                one larger than the scan it was given */
    SV_NO_READ_ENTRY = -7,         /* the OCR module (or a null one) lacks
                                DECODE_ReadText */
    SV_READ_FAILED = -8,           /* DECODE_ReadText failed with a code other than -4 */
    SV_READ_FAILED_4 = -9,         /* DECODE_ReadText returned -4 */
    SV_BAD_METHOD = -13,           /* method not 0, 1 or 2 (checked first) */
};

/* The resolutions a scan may have, the same across and down, in pixels
 * per metre, coarsest first: 7874 and 11811 (200 and 300 dpi). Scans at
 * any other are refused (SV_BAD_IMAGES): resample them to one of these
 * first. Returns how many there are (2) and, when list is not null, points
 * *list at the first; the table is the library's own (never free it) and
 * the one its check of the scans reads. */
SCANTK_EXPORT int sv_accepted_resolutions(const int32_t** list);

/* The constant version text. */
SCANTK_EXPORT const char* SV_GetLibraryVersion(void);

/* Tracing into the folder "Images_Sievra" beside the host executable.
 * Enabling switches tracing on only when it is off and the folder exists,
 * and then restarts document numbering at 0; without the folder nothing
 * changes. Both return 0, or -4 when the library lock fails. */
SCANTK_EXPORT int SV_EnableTracing(void);
SCANTK_EXPORT int SV_DisableTracing(void);

/* Prepares one document from its front and back scans (the caller keeps
 * them): looks for the reference pattern on the front, then the back, and
 * straightens both. Returns the instance with rc 0, or with rc -5 when no
 * pattern was found, or null with rc -2, -4 or -6. Every call takes a
 * document number, even one that fails. rc may be null. */
SCANTK_EXPORT DocProcInstance* SV_CreateDocProcInstance(BITMAPINFOHEADER* front, BITMAPINFOHEADER* back, int* rc);
SCANTK_EXPORT void SV_CloseDocProcInstance(DocProcInstance* proc);

/* The straightened scans, owned by the instance. */
SCANTK_EXPORT BITMAPINFOHEADER* SV_GetDocFront(DocProcInstance* proc);
SCANTK_EXPORT BITMAPINFOHEADER* SV_GetDocBack(DocProcInstance* proc);

/* Reads and judges one perforated field (region in mm) with the instance's
 * default method, or with `method` (SV_HOLES_AREA_METHOD,
 * SV_HOLES_RECOGNITION_METHOD, SV_CHARS_MATCHING_METHOD). Returns the
 * reading with rc 0, or null with rc -1, -3, -4, -7, -8, -9 or -13. Every
 * reading of a document takes a reading number, even one that fails.
 * A reading is authentic when its score reaches one half; by
 * SV_CHARS_MATCHING_METHOD it also needs at least three characters read
 * alike, at mirrored places, on both sides (one or two stray characters are
 * no evidence). */
SCANTK_EXPORT DocReadInstance* SV_CreateDocReadInstance(DocProcInstance* proc, HMODULE ocr, HANDLE event, float* region,
                                                        int* rc);
SCANTK_EXPORT DocReadInstance* SV_CreateDocReadInstanceEx(DocProcInstance* proc, HMODULE ocr, HANDLE event,
                                                          float* region, int method, int* rc);
SCANTK_EXPORT void SV_CloseDocReadInstance(DocReadInstance* read);

/* Texts read on each side: NUL-terminated lines ended by an empty line
 * (the engine's text without its first character, split at '_'); null
 * for a null reading. */
SCANTK_EXPORT char* SV_GetTextFront(DocReadInstance* read);
SCANTK_EXPORT char* SV_GetTextBack(DocReadInstance* read);

/* Verdict of a reading: 0 and *authentic = 1 or 0; -1 for null. */
SCANTK_EXPORT int SV_IsAuthenticText(DocReadInstance* read, unsigned char* authentic);

/* Judges a bare region (mm) of the side that shows the reference pattern by
 * its holes (correlation method), without reading text. 0 and the verdict,
 * or -1, -3 or -4 and *authentic = 0. */
SCANTK_EXPORT int SV_IsAuthenticRgn(DocProcInstance* proc, float* region, unsigned char* authentic);

/* Method and score (share of characters judged genuine, 0 to 1) of a
 * reading: 0, or -1 with the outputs untouched for a null reading. */
SCANTK_EXPORT int SV_GetScore(DocReadInstance* read, int* method, float* score);

/* What a result or rc of these calls means, in words ("read" for SV_OK,
 * "no reference pattern on the scans" for SV_NO_PATTERN); a code the
 * library does not define gives "validation failed". The text is
 * constant: never free it. */
SCANTK_EXPORT const char* sv_status_text(int status);

#ifdef __cplusplus
}
#endif

#endif /* SIEVRA_H */
