// Hand-made edge tables for the decoder tests: rows given as element
// widths in pixels, and element widths taken from libzint's module rows.
#pragma once

#include <memory>
#include <vector>

#include "scan/edge_table.h"
#include "support/fixtures.h"

namespace stripelon_test {

using Widths = std::vector<int>;

// Run lengths of a one-row symbol, starting with its first bar.
inline Widths module_runs(const fixtures::ModuleMatrix& m) {
    Widths runs;
    int c = 0;
    while (c < m.cols && !m.at(0, c)) ++c;
    while (c < m.cols) {
        const bool dark = m.at(0, c);
        int n = 0;
        while (c < m.cols && m.at(0, c) == dark) ++c, ++n;
        runs.push_back(n);
    }
    if (!runs.empty() && runs.size() % 2 == 0) runs.pop_back();  // trailing space
    return runs;
}

inline Widths scaled(const Widths& modules, int px) {
    Widths out;
    for (int m : modules) out.push_back(m * px);
    return out;
}

// An edge table whose row r has the edges of widths[r], the first bar
// starting at `lead` (the row light before it), the rows `cols` cells
// long (light after the last bar).
inline std::unique_ptr<stripelon::EdgeTable> table_from_rows(const std::vector<Widths>& rows, int lead = 60,
                                                             int cols = 2048) {
    auto table = std::make_unique<stripelon::EdgeTable>();
    table->retained_rows = static_cast<int>(rows.size());
    table->cols = cols;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int position = lead;
        int n = 0;
        table->positions[r][n++] = static_cast<std::int16_t>(position);
        for (int w : rows[r]) {
            position += w;
            table->positions[r][n++] = static_cast<std::int16_t>(position);
        }
        table->counts[r] = n;
        table->light_starts[r] = 0;
    }
    return table;
}

// As table_from_rows, with the first bar of row r at leads[r].
inline std::unique_ptr<stripelon::EdgeTable> table_from_rows_at(const std::vector<Widths>& rows,
                                                                const std::vector<int>& leads, int cols = 2048) {
    auto table = table_from_rows(rows, 0, cols);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        int position = leads[r];
        table->positions[r][0] = static_cast<std::int16_t>(position);
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            position += rows[r][i];
            table->positions[r][i + 1] = static_cast<std::int16_t>(position);
        }
    }
    return table;
}

inline int sum_of(const Widths& w, std::size_t from, std::size_t to) {
    int s = 0;
    for (std::size_t i = from; i < to && i < w.size(); ++i) s += w[i];
    return s;
}

}  // namespace stripelon_test
