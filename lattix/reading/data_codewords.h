// The data codeword matrix of a symbol of known size: column after column,
// every scan line reads the codeword of its row (with the cluster the row
// must have); the reads of one row and column form a vote run whose most
// frequent value is written into the matrix.
#pragma once

#include <array>
#include <vector>

#include "numeric/array_helpers.h"
#include "numeric/grid.h"
#include "reading/read_codeword.h"
#include "reading/row_placement.h"

namespace lattix {

inline constexpr int kMaxVoteMembers = 100;

// One vote run: reads of consecutive scan lines for one cell. Members past
// kMaxVoteMembers are ignored (the run keeps its first hundred).
struct VoteRun {
    std::array<int, kMaxVoteMembers> values{};
    std::array<int, kMaxVoteMembers> lines{};  // scan line (from 1) of each member
    int count = 0;
    int cluster = -1;

    void clear();
    void add(int value, int line);
};

// Most frequent value of the run (smallest on a tie) and the scan line of
// the first member holding it. The run must not be empty.
void resolve_vote(const VoteRun& run, int& value, int& line);

// Expected cluster (0, 3, 6) of scan line s (from 1) at `lines_per_row`.
int expected_cluster(int s, double lines_per_row);

// Reads the rows x columns data codewords. `direction` Forward reads the
// symbol image left to right from the left indicator column; Reverse reads
// the mirrored image from the right indicator column (the matrix columns
// then count from the symbol's right edge). `module_widths` comes in from
// the indicator reader and goes out holding the widths of the last column.
// Returns the number of cells left at -1.
//
// The scan lines are shared evenly among the rows, unless `rows` places
// them (the rows the indicators name, as on a symbol cut at an edge): then
// each line reads the row the map gives it, with that row's cluster, and
// rows no line reaches stay unread.
int read_data_codewords(const BitGrid& image, double scan_lines, double line_length, double start_column,
                        double symbol_rows, double symbol_columns, double rounding_floor,
                        std::vector<double>& module_widths, Matrix& codewords, ReadDirection direction,
                        const RowMap* rows = nullptr);

}  // namespace lattix
