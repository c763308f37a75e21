// Where a symbol's rows lie along the scan lines, from the row numbers its
// row indicators name: every indicator codeword tells its own row
// (three times its value div 30, plus its cluster's place among the three).
// On a symbol cut at an edge the rows that are there keep their true
// numbers, and on a symbol whose indicators give too few rows the rows seen
// past that count are found.
#pragma once

#include <vector>

namespace lattix {

// The row (from 1) of scan line s (from 1) is ceil((s - offset) /
// lines_per_row).
struct RowMap {
    double lines_per_row = 0;
    double offset = 0;
};

struct RowPlacement {
    bool found = false;
    int first = 0;  // the lowest row number seen (from 0)
    int last = -1;  // the highest row number seen
    RowMap map;
};

// The row number an indicator codeword of `value` and `cluster` (0, 3, 6)
// names, or -1 for no read.
int indicator_row_number(int value, int cluster);

// The rows seen on the scan lines (row_number[s - 1] of line s, -1 where
// nothing was read): a row counts when at least two lines name it; a
// straight line fitted through the rows' mean lines gives the map. None
// when fewer than two rows count, when the rows do not run down the lines,
// or when a row's own lines would not map to it.
RowPlacement place_rows(const std::vector<int>& row_number);

}  // namespace lattix
