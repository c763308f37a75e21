// A second reader for a rectified symbol whose light or focus the
// specified reader cannot take: motion blur that merges narrow elements,
// a highlight that washes part of the symbol out, a shadow that shifts
// the greys of part of it. Its geometry comes from the symbol itself: the
// codeword columns from the edges every row shares at their boundaries,
// the rows from the row numbers its indicator codewords give along the
// lines, fitted on each side; each codeword is then told by its whole
// profile (codeword_templates.h), blurred as much as the start pattern
// shows. Cells that are flat (a saturated highlight) or that no pattern
// matches clearly enter the correction as erasures.
#pragma once

#include <vector>

#include "common/grey_image.h"
#include "decode/candidate_loop.h"
#include "lattix.h"
#include "second_chance/pattern_geometry.h"

namespace lattix {

// One cell's best reading.
struct CellRead {
    int value = -1;         // 0..928, -1 when the cell is flat
    double confidence = 0;  // how far the best pattern stands out from the next
};

// The cells of the symbol, row by row, with its size as its indicators
// give it; status 0, or why no grid was found. With `level_slopes`, each
// profile is told less its linear trend too (codeword_templates.h).
struct GridReading {
    int status = 0;
    int rows = 0;
    int columns = 0;
    int level = 0;
    std::vector<CellRead> cells;
};
GridReading read_grid_cells(const common::GreyImage& cut, const Rectified& r, bool level_slopes = false);

// Reads the symbol that `r` places in the rectified cut-out `cut`
// (storage order), its cells told as they are and, when they do not
// correct, told again less their slopes. 0 with text, textLength and
// corrected written (and `info`, when given), else a negative status.
int read_symbol_grid(const common::GreyImage& cut, const Rectified& r, ReadingBuffers& work, char* text,
                     short* textLength, short* corrected, LattixSymbolInfo* info = nullptr);

}  // namespace lattix
