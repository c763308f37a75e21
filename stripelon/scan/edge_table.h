// The edge table of one region.
//
// A region is at most 2048 columns by 256 rows, read in reading direction
// one cell per pixel (light or dark); the edge table holds, per retained
// row, the cell indices at which the row changes between light and dark.
// Even-numbered edges start a bar, odd-numbered ones end it, so element i
// of a row is edge(i + 1) - edge(i) pixels wide.
#pragma once

#include <cstdint>

namespace stripelon {

inline constexpr int kMaxRegionCols = 2048;
inline constexpr int kMaxRegionRows = 256;

struct EdgeTable {
    int retained_rows = 0;
    // Cells per row: the region's width in reading direction.
    int cols = 0;
    std::int32_t counts[kMaxRegionRows];
    std::int16_t positions[kMaxRegionRows][kMaxRegionCols];
    // Per row, the first cell of the light run that ends at edge 0 (0 when
    // the row is light from its start): what lies before the first bar.
    std::int16_t light_starts[kMaxRegionRows];

    // Edges of a row; 0 for rows that are not retained.
    int count(int row) const { return row >= 0 && row < retained_rows ? counts[row] : 0; }
    // Edge i of a row. Positions at or beyond the row's count read as 0,
    // exactly as a cleared table would.
    int edge(int row, int i) const { return i >= 0 && i < count(row) ? positions[row][i] : 0; }
    // Width in pixels of element i (may be zero or negative past the end).
    int width(int row, int i) const { return edge(row, i + 1) - edge(row, i); }
    // Light cells before the first bar of a row, and whether that light
    // reaches the row's start (the region's edge).
    int light_before(int row) const { return count(row) > 0 ? positions[row][0] + 1 - light_starts[row] : 0; }
    bool light_before_reaches_edge(int row) const { return count(row) > 0 && light_starts[row] == 0; }
    // Light cells after bar end `i` (an odd edge) up to the next bar or the
    // row's end, and whether it reaches the row's end.
    int light_after(int row, int i) const {
        if (i + 1 < count(row)) return width(row, i);
        return cols - 1 - edge(row, i);
    }
    bool light_after_reaches_edge(int row, int i) const { return i + 1 >= count(row); }
};

}  // namespace stripelon
