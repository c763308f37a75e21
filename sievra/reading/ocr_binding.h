// The OCR engine of one reading: five entries resolved by name from the
// module handle (a dlopen handle) the caller passes.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "scantk_types.h"

namespace sievra {

// "DECODE_ReadText": image, x, y, width, height of the field (pixels, rows
// in storage order), side (0 front, 1 back), options, text capacity, text
// field, box list. Negative on failure.
using ReadTextFn = std::int32_t (*)(BITMAPINFOHEADER* image, std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height, std::int32_t side, ReadOptions* options, std::int32_t capacity,
                                    char* text, CharBox* boxes);
using ModeFn = void (*)();

inline constexpr const char* kReadTextEntry = "DECODE_ReadText";
inline constexpr const char* kCaptureOnEntry = "DECODE_SetCaptureModeOn";
inline constexpr const char* kCaptureOffEntry = "DECODE_SetCaptureModeOff";
inline constexpr const char* kFastOnEntry = "DECODE_SetFastModeOn";
inline constexpr const char* kFastOffEntry = "DECODE_SetFastModeOff";

struct OcrBinding {
    HANDLE event;
    ReadTextFn read_text;
    ModeFn capture_on;
    ModeFn capture_off;
    ModeFn fast_on;
    ModeFn fast_off;
};

// Resolves the entries; false when the module has no "DECODE_ReadText".
bool bind_engine(HMODULE module, HANDLE event, OcrBinding& binding);

// The options block: 'M', 'N', 'S', 1, 1, then zeros.
ReadOptions read_options();

// The engine's result for running out of memory; it becomes SV_READ_FAILED_4.
inline constexpr std::int32_t kEngineOutOfMemory = -4;

// Reads one side: mode entries, event, text reading. Returns 0, -9 for the
// engine's -4 and -8 for any other negative result.
int read_side(const OcrBinding& binding, BITMAPINFOHEADER* image, const PixelRegion& region, int side, char* text,
              CharBox* boxes);

}  // namespace sievra
