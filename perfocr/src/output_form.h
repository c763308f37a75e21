// The reading as the caller receives it: the text with its leading marker
// and '_' between lines, and the character boxes in the engine's
// coordinates (see perfocr.h), ended by the end marker.
#pragma once

#include <cstdint>
#include <vector>

#include "glyph_reader.h"
#include "perfocr.h"

namespace perfocr {

struct OutputFrame {
    int image_width = 0;
    int image_height = 0;
    bool front = true;          // the front's columns are counted from the right
    bool grid_offsets = false;  // 300 dpi: boxes start (2, 1, 1, 0) before the grid
};

// The engine box of one character.
PerfocrCharBox engine_box(const ReadChar& ch, const OutputFrame& frame);

// Writes text and boxes; characters that do not fit the text capacity or
// the PERFOCR_MAX_BOXES entries are left out (text and boxes stay in step).
// Returns the number of characters written. `capacity` >= 2.
int write_reading(const std::vector<std::vector<ReadChar>>& lines, const OutputFrame& frame, std::int32_t capacity,
                  char* text, PerfocrCharBox* boxes);

}  // namespace perfocr
