// Holes to characters: lines of holes, character cells within a line, and
// the glyph whose grid matches each character's holes.
//
// Perforated text is monospaced: every character takes a slot of six cell
// columns (five of glyph, one free), glyphs sit in the top-left corner of
// their slot, and a glyph's first column and first row always have a hole.
// A line is read slot by slot from its first hole; a line that does not fit
// that layout (holes in a slot's free column) is cut into characters at
// the gaps between holes instead.
#pragma once

#include <vector>

#include "hole_finder.h"

namespace perfocr {

inline constexpr int kSlotColumns = 6;
inline constexpr int kSlotRows = 7;
inline constexpr int kGlyphColumns = 5;

struct ReadChar {
    unsigned char code = '!';  // '!' when no glyph matches
    double x0 = 0, x1 = 0;     // glyph grid box, continuous image columns
    double y0 = 0, y1 = 0;     // continuous rows from the top of the image
    int mismatched = 0;        // glyph cells missing or extra (0 for '!')
};

// Lines from top to bottom, characters in reading order: left to right on
// the front, right to left on the back (mirrored = true), where the glyphs
// are seen mirrored.
std::vector<std::vector<ReadChar>> read_characters(const std::vector<HoleCentre>& holes, double pitch, bool mirrored);

// The best glyph for a grid of observed cells in reading orientation
// (cells[r * width + c] = 1 for a hole), '!' when none fits well enough:
// more than half of the glyph's holes missing or extra. With `anchored` the
// glyph must start at the grid's top-left cell; otherwise every placement
// of the grid inside the glyph is tried (the grid is the holes' extent).
struct GlyphMatch {
    unsigned char code = '!';
    int glyph_width = 0;  // 0 when nothing matched
    int glyph_height = 0;
    int offset_x = 0;  // where the grid's first cell lies in the glyph
    int offset_y = 0;
    int mismatched = 0;  // holes missing or extra
};
GlyphMatch match_glyph(const std::vector<unsigned char>& cells, int width, int height, bool anchored);

}  // namespace perfocr
