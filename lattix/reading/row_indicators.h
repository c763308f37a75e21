// Row indicator codewords: read on every scan line next to the start
// pattern (left) or, on the mirrored image, next to the stop pattern
// (right), and sorted by cluster into three per-line vectors.
#pragma once

#include <vector>

#include "numeric/grid.h"

namespace lattix {

struct RowIndicators {
    double column = 0;                  // x0: where the indicator codeword is expected
    std::vector<int> row_group;         // (rows - 1) div 3, or -1, per scan line
    std::vector<int> column_count;      // data columns - 1, or -1
    std::vector<int> error_row;         // 3 level + (rows - 1) mod 3, or -1
    std::vector<int> row_number;        // the row the codeword names, or -1
    std::vector<double> module_widths;  // front-packed widths of the successful reads
};

// Left indicators on the symbol image: x0 = c + round(17 d); cluster 0
// gives row-group, 3 error-row, 6 column info. `scan_lines` lines are read.
RowIndicators read_left_indicators(const BitGrid& image, double scan_lines, double line_length, double start_column,
                                   double module_width, double rounding_floor);

// Right indicators on the mirrored image: x0 = c + round(18 d); cluster 0
// gives column, 3 row-group, 6 error-row info.
RowIndicators read_right_indicators(const BitGrid& mirrored, double scan_lines, double line_length, double stop_column,
                                    double module_width, double rounding_floor);

}  // namespace lattix
