// Reads the codeword sequence of a libzint PDF417 symbol off its module
// rows with our own cluster table: start pattern, left indicator, data
// columns, right indicator, stop pattern on every row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reading/codeword_classification.h"
#include "support/fixtures.h"

namespace codeword_test {

struct SymbolWords {
    int rows = 0;
    int columns = 0;               // data columns
    int level = -1;                // error-correction level from the row indicators
    std::vector<std::int32_t> cw;  // data and check codewords, row by row
    std::string error;             // empty when every codeword was read
};

// Widths of the eight elements of the 17 modules starting at `first`.
inline lattix::ModuleCounts widths_at(const fixtures::ModuleMatrix& m, int row, int first) {
    lattix::ModuleCounts w{};
    int k = 0;
    for (int c = first; c < first + 17 && k < 8; ++c) {
        ++w[k];
        if (c + 1 < first + 17 && m.at(row, c + 1) != m.at(row, c)) ++k;
    }
    return w;
}

inline SymbolWords read_symbol_words(const fixtures::ModuleMatrix& m) {
    SymbolWords out;
    if (m.rows == 0) {
        out.error = "no symbol: " + m.error;
        return out;
    }
    // start(17) + left(17) + data + right(17) + stop(18)
    if ((m.cols - 69) % 17 != 0 || m.cols < 69 + 17) {
        out.error = "unexpected width " + std::to_string(m.cols);
        return out;
    }
    out.rows = m.rows;
    out.columns = (m.cols - 69) / 17;
    const lattix::ModuleCounts start = {8, 1, 1, 1, 1, 1, 1, 3};
    for (int r = 0; r < m.rows; ++r) {
        const int cluster = 3 * (r % 3);
        if (widths_at(m, r, 0) != start) out.error = "start pattern of row " + std::to_string(r);
        if (!m.at(r, m.cols - 1)) out.error = "termination bar of row " + std::to_string(r);
        for (int k = 0; k < out.columns + 2; ++k) {
            const lattix::CodewordMatch match = lattix::lookup_codeword(widths_at(m, r, 17 + 17 * k));
            if (match.value < 0 || match.cluster != cluster) {
                out.error = "codeword " + std::to_string(k) + " of row " + std::to_string(r);
                continue;
            }
            if (k == 0 && r % 3 == 1) out.level = ((match.value % 30) - (m.rows - 1) % 3) / 3;
            if (k > 0 && k <= out.columns) out.cw.push_back(match.value);
        }
    }
    return out;
}

inline int check_words_used(int level) { return (2 << level) - 2; }

}  // namespace codeword_test
