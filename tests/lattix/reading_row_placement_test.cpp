// Rows placed by the row numbers of their indicator codewords: rows seen on
// at least two scan lines keep their numbers, whether the symbol starts
// with row 0 or was cut at an edge; too little to fit gives no placement.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "reading/row_placement.h"

namespace {

// Scan lines of `lines_per_row` lines for each of rows first .. last; the
// lines listed in `unread` read nothing, those in `misread` name row 40.
std::vector<int> lines_of(int first, int last, int lines_per_row, std::vector<int> unread = {},
                          std::vector<int> misread = {}) {
    std::vector<int> out;
    for (int r = first; r <= last; ++r)
        for (int k = 0; k < lines_per_row; ++k) out.push_back(r);
    for (int i : unread) out[static_cast<std::size_t>(i)] = -1;
    for (int i : misread) out[static_cast<std::size_t>(i)] = 40;
    return out;
}

TEST(RowPlacement, RowsKeepTheNumbersTheirIndicatorsGive) {
    struct Case {
        const char* name;
        std::vector<int> rows;  // row number per scan line
        bool found;
        int first, last;
    };
    // clang-format off
    const Case cases[] = {
        {"whole symbol", lines_of(0, 5, 4), true, 0, 5},
        {"cut at the top", lines_of(3, 8, 4), true, 3, 8},
        {"cut at the bottom", lines_of(0, 4, 3, {0, 5}), true, 0, 4},
        {"a misread line counts for nothing", lines_of(0, 5, 4, {}, {9}), true, 0, 5},
        {"one row alone", lines_of(2, 2, 6), false, 0, -1},
        {"nothing read", std::vector<int>(12, -1), false, 0, -1},
        {"rows running up the lines", {5, 5, 5, 4, 4, 4, 3, 3, 3}, false, 3, 5},
    };
    // clang-format on
    for (const Case& c : cases) {
        const lattix::RowPlacement p = lattix::place_rows(c.rows);
        EXPECT_EQ(p.found, c.found) << c.name;
        if (!c.found) continue;
        EXPECT_EQ(p.first, c.first) << c.name;
        EXPECT_EQ(p.last, c.last) << c.name;
        // Every line maps to the row it named.
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const int r = c.rows[i];
            if (r < c.first || r > c.last) continue;
            const double s = static_cast<double>(i + 1);
            EXPECT_EQ(std::ceil((s - p.map.offset) / p.map.lines_per_row), r + 1) << c.name << " line " << s;
        }
    }
}

TEST(RowPlacement, IndicatorRowNumbers) {
    EXPECT_EQ(lattix::indicator_row_number(0, 0), 0);
    EXPECT_EQ(lattix::indicator_row_number(36, 3), 4);
    EXPECT_EQ(lattix::indicator_row_number(929 - 1, 6), 3 * 30 + 2);
    EXPECT_EQ(lattix::indicator_row_number(-1, 0), -1);
    EXPECT_EQ(lattix::indicator_row_number(5, 1), -1);
}

}  // namespace
