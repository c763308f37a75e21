#include "front/symbol_band.h"

#include <vector>

#include "numeric/array_helpers.h"

namespace lattix {

SymbolBand find_symbol_band(const BitGrid& binary, double rows_d, double cols_d) {
    SymbolBand band;
    const int m = binary.height;
    const int n = binary.width;
    if (binary.empty() || rows_d != m || cols_d != n) return band;

    std::vector<int> row_light(static_cast<std::size_t>(m), 0);
    std::vector<int> col_light(static_cast<std::size_t>(n), 0);
    for (int r = 0; r < m; ++r) {
        auto line = binary.row(r);
        int total = 0;
        for (int c = 0; c < n; ++c) {
            total += line[c];
            col_light[static_cast<std::size_t>(c)] += line[c];
        }
        row_light[static_cast<std::size_t>(r)] = total;
    }
    // Rows and columns are numbered from 1 below.
    auto s = [&](int r) { return row_light[static_cast<std::size_t>(r - 1)]; };
    auto column_has_dark = [&](int c) { return col_light[static_cast<std::size_t>(c - 1)] != m; };

    const int half = static_cast<int>(round_half_away(m / 2.0));
    int f = 1;
    for (int r = 1; r <= half; ++r)
        if (s(r) >= n - 20) f = r;
    const int lower_need = (m % 2 == 0) ? n - 20 : n - 21;
    int u = m;
    for (int r = m; r >= half; --r)
        if (s(r) >= lower_need) u = r;

    int q = 1;
    while (q < n && !column_has_dark(q)) ++q;
    int k = 1;
    while (n - k > 1 && !column_has_dark(n - k)) ++k;
    const int right = n - k;

    band.scan_lines = u - f - 1;
    band.line_length = right - q + 1;
    if (band.scan_lines <= 0 || band.line_length <= 0) return band;
    const int h = static_cast<int>(band.scan_lines);
    const int w = static_cast<int>(band.line_length);
    band.image = BitGrid(h, w);
    for (int y = 0; y < h; ++y) {
        auto src = binary.row(f + y);  // row f + 1 + y counted from 1
        auto dst = band.image.row(y);
        for (int x = 0; x < w; ++x) dst[x] = src[q - 1 + x];
    }
    return band;
}

}  // namespace lattix
