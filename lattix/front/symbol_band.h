// The band of scan lines across the symbol in the binarized cut-out.
#pragma once

#include "numeric/grid.h"

namespace lattix {

struct SymbolBand {
    BitGrid image;           // the band, a copy of its block of the input
    double scan_lines = 0;   // U - f - 1; 0 or negative when empty
    double line_length = 0;  // right - left + 1; 0 or negative when empty
};

// Rows between the last quiet row of the upper half and the first quiet row
// of the lower half (quiet: at most 20 dark pixels; 21 in the lower half of
// an odd number of rows; fallbacks row 1 and row m), columns from the first
// column holding a dark pixel to the last one, searched from column n - 1
// inwards. `rows` and `cols` are the counts the trimming reported, which
// equal the image's size.
SymbolBand find_symbol_band(const BitGrid& binary, double rows, double cols);

}  // namespace lattix
