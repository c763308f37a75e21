// scantk_types.h - the plain C types that the scantk exports exchange.
//
// Pages travel as packed device-independent bitmaps: one block holding a
// 40-byte BITMAPINFOHEADER, the colour table and the pixel rows (bottom-up,
// each row padded to a multiple of 4 bytes).  Integers are little-endian.
//
// Blocks that a library hands over to its caller (a Tonalis image, a
// Stripelon region list) are "global heap" blocks: on Linux they come from
// calloc() and are released with free() (or the library's own release call
// where it has one, e.g. STP_FreeRegion).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SCANTK_EXPORT __attribute__((visibility("default")))

#pragma pack(push, 1)
// The bitmap information header, exactly 40 bytes.
typedef struct tagBITMAPINFOHEADER {
    uint32_t biSize;          // 40
    int32_t biWidth;          // pixels per row
    int32_t biHeight;         // rows; positive = stored bottom-up
    uint16_t biPlanes;        // 1
    uint16_t biBitCount;      // 1, 4, 8, 24 or 32
    uint32_t biCompression;   // 0 = uncompressed
    uint32_t biSizeImage;     // bytes of pixel rows
    int32_t biXPelsPerMeter;  // 3937 = 100 dpi, 7874 = 200, 11811 = 300
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} BITMAPINFOHEADER;

// One colour-table entry: blue, green, red, reserved.
typedef struct tagRGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
} RGBQUAD;
#pragma pack(pop)

// Opaque handles: a module handle is what dlopen() returns.
typedef void* HANDLE;
typedef void* HMODULE;

#ifdef __cplusplus
}
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
#endif
