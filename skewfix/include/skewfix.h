/*
 * skewfix.h - the straightening library that Sievra binds when it loads.
 *
 * Given an 8-bit grey page, skewfix_straighten() finds how far the document
 * is turned (up to about 10 degrees either way) and where its frame lies,
 * and returns a new 8-bit image in which the document is upright, together
 * with the frame that maps every straightened position back to the scan:
 *
 *     input position = o + X * u1 + Y * u2
 *     u1 = (cos angle1, sin angle1), u2 = (cos angle2, sin angle2)
 *     o  = (origin1_x, origin1_y)
 *
 * for the straightened column X and row Y (rows in storage order, row 0 the
 * bottom line, in both images). In particular the input row of (X, Y) is
 * round(sin(angle1) * X + sin(angle2) * Y + origin1_y). The straightened
 * image has the size of the input, and the document frame keeps the place
 * it would have had without the turn (the page is turned about the centre
 * of the document frame, or of the page when no frame is found).
 *
 * The document frame is found from the outermost long straight edges at
 * the document's angle (the card border). The angle is searched coarse to
 * fine over projection profiles of the page's edge points; it is found to
 * a few hundredths of a degree. Pixels the turn brings in from outside the
 * scan repeat its nearest border pixel.
 *
 * A page without measurable skew (no straight features, a turn below 0.05
 * degree, or none found within 12 degrees) comes back unchanged, with
 * angle1 = 0, angle2 = pi/2, origin_selector = 0 and origin 1 = (0, 0).
 * origin_selector is always 0: origin 2, the input position of the
 * straightened (width - 1, 0), is given for information only.
 *
 * Sievra binds the two entries by name with dlsym(): SKEWFIX_STRAIGHTEN_NAME
 * ("skewfix_straighten") and SKEWFIX_RELEASE_NAME ("skewfix_release"). In
 * the build tree libskewfix.so is written into the folder of libsievra.so.
 */
#ifndef SKEWFIX_H
#define SKEWFIX_H

#include <stddef.h>
#include <stdint.h>

#include "scantk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SKEWFIX_STRAIGHTEN_NAME "skewfix_straighten"
#define SKEWFIX_RELEASE_NAME "skewfix_release"

/* Resolution codes of x_resolution_code / y_resolution_code. */
#define SKEWFIX_RESOLUTION_200DPI 1
#define SKEWFIX_RESOLUTION_300DPI 11

/*
 * The parameter block exchanged with skewfix_straighten(), 112 bytes. The
 * caller zero-fills it and sets the "in" fields; the library reads only the
 * "in" fields and writes only the "out" fields (never the reserved bytes,
 * so a caller may pass a block of 108 bytes).
 */
typedef struct SkewParams {
    int32_t zero;          /*   0 in: 0 */
    char tag[2];           /*   4 in: '2', 'F' */
    uint8_t reserved_6[2]; /*   6 */
    void* work;            /*   8 in: 512-byte zero-filled buffer (unused here) */
#if UINTPTR_MAX == 0xFFFFFFFFu
    uint8_t reserved_12[16]; /*  12 */
#else
    uint8_t reserved_16[12]; /*  16 */
#endif
    int32_t x_resolution_code; /*  28 in: 1 = 200 dpi, else 300 dpi (11) */
    int32_t y_resolution_code; /*  32 in: the same for the rows */
    uint8_t reserved_36[12];   /*  36 */
    int32_t origin_selector;   /*  48 in: 0; out: 1 = the second origin is meant */
    float angle1;              /*  52 out: direction of the straightened rows, radians */
    float angle2;              /*  56 out: direction of the straightened columns, radians */
    int32_t width;             /*  60 out: width of the returned image */
    int32_t height;            /*  64 out: height of the returned image */
    uint8_t reserved_68[4];    /*  68 */
    int32_t origin1_x;         /*  72 out: input position of straightened (0, 0) */
    int32_t origin1_y;         /*  76 */
    int32_t origin2_x;         /*  80 out: input position of straightened (width-1, 0) */
    int32_t origin2_y;         /*  84 */
    uint8_t reserved_88[16];   /*  88 */
    int32_t bit_count;         /* 104 in: bits per pixel passed, 8 */
    uint8_t reserved_108[4];   /* 108 */
} SkewParams;

/*
 * Straightens an 8-bit grey image: `rows` points at the first stored row
 * (the bottom line), each row padded to a multiple of 4 bytes. `reserved`
 * is 0. Returns a new buffer of params->height rows of params->width 8-bit
 * pixels (rows bottom-up, each padded to a multiple of 4 bytes) that the
 * caller hands back to skewfix_release(), or null for a null pointer, a
 * side below 1 or above 32768, more than 2^28 pixels, a bit count other
 * than 8, or no memory.
 * The library never keeps the buffer or the parameters.
 */
SCANTK_EXPORT uint8_t* skewfix_straighten(const uint8_t* rows, int32_t width, int32_t height, int32_t reserved,
                                          SkewParams* params);

/* Releases a buffer returned by skewfix_straighten(); null is accepted. */
SCANTK_EXPORT void skewfix_release(uint8_t* image);

typedef uint8_t* (*skewfix_straighten_fn)(const uint8_t*, int32_t, int32_t, int32_t, SkewParams*);
typedef void (*skewfix_release_fn)(uint8_t*);

#ifdef __cplusplus
}
static_assert(offsetof(SkewParams, tag) == 4, "SkewParams layout");
static_assert(offsetof(SkewParams, work) == 8, "SkewParams layout");
static_assert(offsetof(SkewParams, x_resolution_code) == 28, "SkewParams layout");
static_assert(offsetof(SkewParams, y_resolution_code) == 32, "SkewParams layout");
static_assert(offsetof(SkewParams, origin_selector) == 48, "SkewParams layout");
static_assert(offsetof(SkewParams, angle1) == 52, "SkewParams layout");
static_assert(offsetof(SkewParams, angle2) == 56, "SkewParams layout");
static_assert(offsetof(SkewParams, width) == 60, "SkewParams layout");
static_assert(offsetof(SkewParams, height) == 64, "SkewParams layout");
static_assert(offsetof(SkewParams, origin1_x) == 72, "SkewParams layout");
static_assert(offsetof(SkewParams, origin2_y) == 84, "SkewParams layout");
static_assert(offsetof(SkewParams, bit_count) == 104, "SkewParams layout");
static_assert(sizeof(SkewParams) == 112, "SkewParams is 112 bytes");
#endif

#endif /* SKEWFIX_H */
