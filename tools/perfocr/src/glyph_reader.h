// Holes to characters: lines of holes, character grids within a line, and
// the glyph whose grid matches each character's holes.
#pragma once

#include <vector>

#include "hole_finder.h"

namespace perfocr {

struct ReadChar {
    unsigned char code = '!';      // '!' when no glyph matches
    double x0 = 0, x1 = 0;         // glyph grid box, continuous image columns
    double y0 = 0, y1 = 0;         // continuous rows from the top of the image
};

// Lines from top to bottom, characters in reading order: left to right on
// the front, right to left on the back (mirrored = true), where glyph
// columns are also mirrored.
std::vector<std::vector<ReadChar>> read_characters(const std::vector<HoleCentre>& holes, double pitch,
                                                   bool mirrored);

// The best glyph for a grid of observed cells (cells[r * width + c] = 1 for
// a hole, columns as seen in the image), '!' when none fits well enough.
// `offset_x`, `offset_y` and the glyph's size tell where the grid lies in
// the glyph's cells.
struct GlyphMatch {
    unsigned char code = '!';
    int glyph_width = 0;
    int glyph_height = 0;
    int offset_x = 0;
    int offset_y = 0;
};
GlyphMatch match_glyph(const std::vector<unsigned char>& cells, int width, int height, bool mirrored);

}  // namespace perfocr
