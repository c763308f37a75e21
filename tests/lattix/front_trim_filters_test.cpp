// Margin trimming and the two 3 x 3 filters.
#include <gtest/gtest.h>

#include "reference_helpers.h"

#include <string>
#include <vector>

#include "front/filters.h"
#include "front/trim_margins.h"

namespace {

// A top-first matrix from text rows ('#' = 0 dark, '.' = 255 light),
// stored column by column as the cut-outs are.
struct ColumnMajor {
    int rows = 0;
    int cols = 0;
    std::vector<std::uint8_t> cells;
};

ColumnMajor from_text(const std::vector<std::string>& lines) {
    ColumnMajor m;
    m.rows = static_cast<int>(lines.size());
    m.cols = static_cast<int>(lines[0].size());
    m.cells.resize(static_cast<std::size_t>(m.rows) * m.cols);
    for (int i = 0; i < m.rows; ++i)
        for (int j = 0; j < m.cols; ++j) m.cells[i + j * m.rows] = lines[i][j] == '#' ? 0 : 255;
    return m;
}

struct TrimCase {
    const char* name;
    std::vector<std::string> image;
    double mean;               // page mean grey
    double rows, cols;         // h, w
    int first_row, first_col;  // top-left of the kept block in the input (from 0)
};

TEST(TrimMargins, KeepsOneLightLineOnEachSide) {
    // clang-format off
    const TrimCase cases[] = {
        {"light frame of two lines",
         {"......", "......", "..##..", "..##..", "......", "......"}, 200, 4, 4, 1, 1},
        {"a dark first row and column keep row 1 and column 1",
         {"###...", "#.....", "#.....", "......"}, 200, 2, 4, 0, 0},
        {"a dark last row and last column are kept",
         {"......", ".....#", ".....#", "######"}, 200, 2, 6, 2, 0},
        {"five light rows at the bottom become one",
         {"####", "....", "....", "....", "....", "...."}, 220, 2, 4, 0, 0},
        {"exactly one light row at the bottom stays",
         {"####", "####", "...."}, 200, 3, 4, 0, 0},
        {"whole-line means decide: sparse dark pixels leave a line light",
         {"####", "....", "....", "....", "....", "...."}, 200, 2, 0, 0, 2},
    };
    // clang-format on
    for (const TrimCase& c : cases) {
        const ColumnMajor m = from_text(c.image);
        const lattix::TrimResult r = lattix::trim_margins(m.cells.data(), m.rows, m.cols, c.mean);
        EXPECT_EQ(r.rows, c.rows) << c.name;
        EXPECT_EQ(r.cols, c.cols) << c.name;
        if (r.rows <= 0 || r.cols <= 0) continue;
        ASSERT_EQ(r.image.height, static_cast<int>(c.rows)) << c.name;
        for (int i = 0; i < r.image.height; ++i)
            for (int j = 0; j < r.image.width; ++j)
                EXPECT_EQ(r.image.cell(i, j), m.cells[(c.first_row + i) + (c.first_col + j) * m.rows]) << c.name;
    }
}

TEST(TrimMargins, AnAllLightCutOutTrimsToNothing) {
    for (int size : {4, 5, 9}) {
        std::vector<std::uint8_t> cells(static_cast<std::size_t>(size) * size, 255);
        const lattix::TrimResult r = lattix::trim_margins(cells.data(), size, size, 100.0);
        EXPECT_LE(r.rows, 0) << size;
        EXPECT_LE(r.cols, 0) << size;
    }
}

TEST(TrimMargins, ALineExactlyAtTheMeanIsLight) {
    // Rows of mean 100 with a page mean of 100 are light; the middle row is dark.
    const int rows = 5, cols = 4;
    std::vector<std::uint8_t> cells(rows * cols, 100);
    for (int j = 0; j < cols; ++j) cells[2 + j * rows] = 99;
    const lattix::TrimResult r = lattix::trim_margins(cells.data(), rows, cols, 100.0);
    EXPECT_EQ(r.rows, 3);  // rows 2..4 (from 1): one light line above and below
    EXPECT_EQ(r.cols, 4);
}

struct FlatCase {
    int row, col;
    int neighbours_inside;
};

TEST(Filters, FlatAreasFollowTheNeighbourCount) {
    // 5 x 6 flat image of value 30.
    lattix::ByteGrid flat(5, 6, 30);
    const lattix::IntGrid sharp3 = lattix::sharpen_times3(flat);
    const FlatCase cases[] = {{0, 0, 3}, {0, 5, 3}, {4, 0, 3}, {4, 5, 3}, {0, 2, 5},
                              {2, 0, 5}, {4, 3, 5}, {2, 5, 5}, {2, 2, 8}};
    for (const FlatCase& c : cases) {
        // sharpened value v (11 - k) / 3, kept times 3
        EXPECT_EQ(sharp3.cell(c.row, c.col), 30 * (11 - c.neighbours_inside)) << c.row << "," << c.col;
    }
    lattix::IntGrid flat_int(5, 6, 40);
    const lattix::IntGrid smooth4 = lattix::smooth_times4(flat_int);
    EXPECT_EQ(smooth4.cell(2, 2), 9 * 40);  // 9v/4 inside
    EXPECT_EQ(smooth4.cell(0, 2), 6 * 40);  // 6v/4 along an edge
    EXPECT_EQ(smooth4.cell(4, 5), 4 * 40);  // 4v/4 at a corner
}

TEST(Filters, TheFusedFilterEqualsSharpenThenSmooth) {
    for (int rows : {1, 2, 3, 7}) {
        for (int cols : {1, 2, 5}) {
            lattix::ByteGrid image(rows, cols);
            for (std::size_t k = 0; k < image.cells.size(); ++k)
                image.cells[k] = static_cast<std::uint8_t>((k * 97 + 13) % 256);
            const lattix::IntGrid two_steps = lattix::smooth_times4(lattix::sharpen_times3(image));
            const lattix::IntGrid fused = lattix::filter_times12(image);
            EXPECT_EQ(fused.cells, two_steps.cells) << rows << "x" << cols;
        }
    }
}

TEST(Filters, SharpenWeighsTheCentreElevenAndEachNeighbourMinusOne) {
    lattix::ByteGrid image(3, 3, 0);
    image.cell(1, 1) = 3;
    const lattix::IntGrid s = lattix::sharpen_times3(image);
    EXPECT_EQ(s.cell(1, 1), 33);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 1 || j != 1) {
                EXPECT_EQ(s.cell(i, j), -3);
            }
}

}  // namespace
