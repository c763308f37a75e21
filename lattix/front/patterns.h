// Start and stop patterns on the scan lines of the symbol band.
//
// Start pattern: 8 1 1 1 1 1 1 3 modules, bar first (17 modules). The stop
// pattern 7 1 1 3 1 1 1 2 1 (18 modules) is searched on the band mirrored
// left to right, where it reads 1 2 1 1 1 3 1 1 7, also bar first.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "numeric/grid.h"

namespace lattix {

inline constexpr int kStartRuns = 8;
inline constexpr int kStopRuns = 9;
inline constexpr int kMaxPatternRuns = 9;

// Per scan line: the column (from 1) where the line's first dark run begins
// (line length + 1 when the line is light up to there), and the first K run
// lengths from there, alternately dark and light, 0 beyond the line.
struct PatternRuns {
    int runs_per_line = 0;  // K
    std::vector<int> first_dark;
    std::vector<std::array<int, kMaxPatternRuns>> runs;
};

// Runs of the first `scan_lines` rows of the image, whose lines are
// `line_length` long. With start_column > 1 no search for the first dark
// pixel is made: every line starts at that column (truncated). K is 8 or 9.
PatternRuns measure_pattern_runs(const BitGrid& image, double scan_lines, double line_length, int runs_per_line,
                                 double start_column = 1);

struct PatternMatch {
    int found = 0;            // 1 when at least one scan line matched
    double module_width = 0;  // mean pixels per module of the matching lines
    double score = 0;         // 100 x matching lines / scan lines
    double column = 0;        // floor of the mean first-dark column of the matching lines
};

// Module counts of one scan line's runs against the pattern (the bar/space
// balance picks the rounding thresholds, empty elements borrow a module
// from a neighbour). Returns true when they equal `reference`; `v` gets
// the line's pixels per module (0 for an empty line).
bool line_matches_pattern(std::span<const int> runs, std::span<const int> reference, double& v);

PatternMatch find_start_pattern(const PatternRuns& runs, double scan_lines);
PatternMatch find_stop_pattern(const PatternRuns& runs, double scan_lines);

}  // namespace lattix
