// The glyph table and the hole templates, built once when the library loads.
#pragma once

#include <cstdint>

#include "core/working_image.h"

namespace sievra {

// One glyph: `holes` to be shown, a width x height cell grid in `pattern`
// ('1' = hole), top row first. All zero for a character without a glyph.
struct GlyphTemplate {
    std::int32_t holes;
    std::int32_t width;
    std::int32_t height;
    char pattern[36];

    // The cell of grid row r (0 = top) and column c, false outside.
    bool hole_at(int r, int c) const {
        if (r < 0 || c < 0 || r >= height || c >= width) return false;
        return pattern[r * width + c] == '1';
    }
};

inline constexpr int kGlyphTableSize = 256;

// A 256-entry table indexed by character code, or nullptr.
GlyphTemplate* build_glyph_table();
void free_glyph_table(GlyphTemplate* table);

// The 8-bit hole template of a resolution mode (0: 4 x 4 at 7874 px/m,
// 1: 5 x 5 at 11811 px/m), or nullptr.
WorkingImage* build_hole_template(int mode);

}  // namespace sievra
