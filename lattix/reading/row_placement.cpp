#include "reading/row_placement.h"

#include <array>
#include <cmath>

namespace lattix {

namespace {

constexpr int kMaxRows = 90;
constexpr int kMinLinesPerRow = 2;

}  // namespace

int indicator_row_number(int value, int cluster) {
    if (value < 0 || (cluster != 0 && cluster != 3 && cluster != 6)) return -1;
    return 3 * (value / 30) + cluster / 3;
}

RowPlacement place_rows(const std::vector<int>& row_number) {
    RowPlacement out;
    std::array<int, kMaxRows> lines{};
    std::array<double, kMaxRows> line_sum{};
    for (std::size_t i = 0; i < row_number.size(); ++i) {
        const int r = row_number[i];
        if (r < 0 || r >= kMaxRows) continue;
        ++lines[static_cast<std::size_t>(r)];
        line_sum[static_cast<std::size_t>(r)] += static_cast<double>(i + 1);
    }
    // Least squares of row number on mean line over the rows that count.
    int rows = 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int r = 0; r < kMaxRows; ++r) {
        const int n = lines[static_cast<std::size_t>(r)];
        if (n < kMinLinesPerRow) continue;
        const double m = line_sum[static_cast<std::size_t>(r)] / n;
        if (rows == 0) out.first = r;
        out.last = r;
        ++rows;
        sx += m;
        sy += r;
        sxx += m * m;
        sxy += m * r;
    }
    if (rows < 2) return out;
    const double denominator = rows * sxx - sx * sx;
    if (!(denominator > 0)) return out;
    const double slope = (rows * sxy - sx * sy) / denominator;  // rows per line
    if (!(slope > 0) || slope > 1) return out;
    const double intercept = (sy - slope * sx) / rows;
    for (int r = 0; r < kMaxRows; ++r) {
        const int n = lines[static_cast<std::size_t>(r)];
        if (n < kMinLinesPerRow) continue;
        const double m = line_sum[static_cast<std::size_t>(r)] / n;
        if (std::lround(intercept + slope * m) != r) return out;
    }
    // Row r (from 0) holds the lines whose fitted row lies within half a
    // row of r; as a row from 1 that is ceil(fitted + 0.5).
    out.map.lines_per_row = 1 / slope;
    out.map.offset = -(intercept + 0.5) / slope;
    out.found = true;
    return out;
}

}  // namespace lattix
