// Row indicators and the voting data codeword reader.
#include <gtest/gtest.h>

#include <vector>

#include "reading/data_codewords.h"
#include "reading/row_indicators.h"
#include "reading_lines.h"

namespace {

using lattix_test::LineBuilder;

TEST(RowIndicators, TheIndicatorColumnFollowsThePattern) {
    const lattix::BitGrid empty(3, 80, 1);
    const auto left = lattix::read_left_indicators(empty, 3, 80, 10, 2.5, 0.05);
    const auto right = lattix::read_right_indicators(empty, 3, 80, 10, 2.5, 0.05);
    EXPECT_EQ(left.column, 53);   // 10 + round(42.5)
    EXPECT_EQ(right.column, 55);  // 10 + round(45)
    // Nothing read: all three vectors -1, no module width.
    for (const auto* v : {&left.row_group, &left.column_count, &left.error_row})
        EXPECT_EQ(*v, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(left.module_widths, (std::vector<double>{0, 0, 0}));
}

// Start pattern at column 3 (3 px per module), then an indicator codeword.
std::vector<std::uint8_t> left_line(int cluster, int value) {
    LineBuilder b;
    b.light(2).start_pattern(3).codeword(cluster, value, 3).codeword(0, 1, 3).light(8);
    return b.pixels;
}

// The mirror of: indicator codeword, stop pattern (its outer edge at the
// right); the stop's termination bar lands at mirrored column 3.
std::vector<std::uint8_t> right_line(int cluster, int value) {
    LineBuilder b;
    b.light(8).codeword(0, 1, 3).codeword(cluster, value, 3).stop_pattern(3).light(2);
    return b.mirrored();
}

TEST(RowIndicators, EachClusterFeedsItsOwnVector) {
    // Codeword 61 gives 61 mod 30 = 1 whatever vector it lands in.
    const lattix::BitGrid left =
        lattix_test::image_of({left_line(0, 61), left_line(3, 61), left_line(6, 61), LineBuilder().light(90).pixels});
    const auto l = lattix::read_left_indicators(left, 4, left.width, 3, 3, 0.05);
    EXPECT_EQ(l.column, 54);
    EXPECT_EQ(l.row_group, (std::vector<int>{1, -1, -1, -1}));
    EXPECT_EQ(l.error_row, (std::vector<int>{-1, 1, -1, -1}));
    EXPECT_EQ(l.column_count, (std::vector<int>{-1, -1, 1, -1}));
    EXPECT_EQ(l.module_widths, (std::vector<double>{3, 3, 3, 0}));

    const lattix::BitGrid right = lattix_test::image_of({right_line(0, 61), right_line(3, 61), right_line(6, 61)});
    const auto r = lattix::read_right_indicators(right, 3, right.width, 3, 3, 0.05);
    EXPECT_EQ(r.column, 57);
    EXPECT_EQ(r.column_count, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(r.row_group, (std::vector<int>{-1, 1, -1}));
    EXPECT_EQ(r.error_row, (std::vector<int>{-1, -1, 1}));
}

TEST(DataCodewords, ExpectedClustersRepeatEveryThreeRows) {
    // 30 scan lines, 10 rows: 3 lines per row.
    const int expected[] = {0, 0, 0, 3, 3, 3, 6, 6, 6, 0, 0, 0, 3};
    for (int s = 1; s <= 13; ++s) EXPECT_EQ(lattix::expected_cluster(s, 3.0), expected[s - 1]) << s;
    EXPECT_EQ(lattix::expected_cluster(4, 2.5), 3);  // ceil(4 / 2.5) = 2
}

struct VoteCase {
    std::vector<int> values;
    std::vector<int> lines;
    int winner;
    int line;
};

TEST(DataCodewords, AVoteRunResolvesToItsMostFrequentValue) {
    // clang-format off
    const VoteCase cases[] = {
        {{100, 100, 57}, {1, 2, 3}, 100, 1},
        {{57, 100}, {4, 5}, 57, 4},
        {{100, 57}, {4, 5}, 57, 5},       // the smaller value wins a tie; its first member fixes the line
        {{8, 9, 9, 8, 9}, {7, 8, 9, 10, 11}, 9, 8},
    };
    // clang-format on
    for (const VoteCase& c : cases) {
        lattix::VoteRun run;
        run.clear();
        for (std::size_t k = 0; k < c.values.size(); ++k) run.add(c.values[k], c.lines[k]);
        int value = -1, line = -1;
        lattix::resolve_vote(run, value, line);
        EXPECT_EQ(value, c.winner);
        EXPECT_EQ(line, c.line);
    }
}

// An image of H scan lines for one data column beginning at column 52:
// x0 = 1 and module width 3 put the column at round(1 + 17 * 3).
struct DataImage {
    std::vector<std::vector<std::uint8_t>> lines;
    explicit DataImage(int h) : lines(static_cast<std::size_t>(h), LineBuilder().light(120).pixels) {}
    void put(int line, int cluster, int value) {
        LineBuilder b;
        b.light(51).codeword(cluster, value, 3).dark(3).light(15);
        lines[static_cast<std::size_t>(line - 1)] = b.pixels;
    }
};

struct RunsCase {
    const char* name;
    std::vector<std::tuple<int, int, int>> reads;  // line, cluster, value
    std::vector<int> column;                       // expected cells, rows 1..10
};

TEST(DataCodewords, VoteRunsFillTheirRows) {
    const int u = -1;
    // clang-format off
    const RunsCase cases[] = {
        {"three reads of one row", {{4, 3, 100}, {5, 3, 100}, {6, 3, 57}}, {u, 100, u, u, u, u, u, u, u, u}},
        {"a run is ended after three rows' worth of lines",
         {{4, 3, 11}, {13, 3, 22}}, {u, 11, u, u, 22, u, u, u, u, u}},
        {"a read of the wrong cluster neither joins nor ends a run",
         {{4, 3, 11}, {5, 0, 99}, {6, 3, 11}}, {u, 11, u, u, u, u, u, u, u, u}},
        {"consecutive rows of different clusters", {{1, 0, 5}, {2, 0, 5}, {4, 3, 6}, {7, 6, 7}, {30, 0, 8}},
         {5, 6, 7, u, u, u, u, u, u, 8}},
    };
    // clang-format on
    for (const RunsCase& c : cases) {
        DataImage image(30);
        for (auto [line, cluster, value] : c.reads) image.put(line, cluster, value);
        const lattix::BitGrid g = lattix_test::image_of(image.lines);
        std::vector<double> widths{3};
        lattix::Matrix m;
        const int unread =
            lattix::read_data_codewords(g, 30, g.width, 1, 10, 1, 0.05, widths, m, lattix::ReadDirection::Forward);
        ASSERT_EQ(m.rows, 10u) << c.name;
        ASSERT_EQ(m.cols, 1u) << c.name;
        std::vector<int> column;
        int minus = 0;
        for (double v : m.cells) {
            column.push_back(static_cast<int>(v));
            minus += v == -1;
        }
        EXPECT_EQ(column, c.column) << c.name;
        EXPECT_EQ(unread, minus) << c.name;
    }
}

TEST(DataCodewords, AColumnWithoutReadsLeavesTheRestUnread) {
    DataImage image(30);
    const lattix::BitGrid g = lattix_test::image_of(image.lines);
    std::vector<double> widths{3};
    lattix::Matrix m;
    EXPECT_EQ(lattix::read_data_codewords(g, 30, g.width, 1, 10, 3, 0.05, widths, m, lattix::ReadDirection::Forward),
              30);
    EXPECT_TRUE(std::all_of(m.cells.begin(), m.cells.end(), [](double v) { return v == -1; }));
    EXPECT_EQ(widths, std::vector<double>(30, 0.0));
}

TEST(DataCodewords, EachColumnStartsSeventeenModulesAfterThePrevious) {
    // Two data columns on 6 lines (2 rows of 3 lines), cluster 0 then 3.
    std::vector<std::vector<std::uint8_t>> lines;
    for (int s = 1; s <= 6; ++s) {
        const int cluster = s <= 3 ? 0 : 3;
        LineBuilder b;
        b.light(51).codeword(cluster, 10 * s, 3).codeword(cluster, 10 * s + 1, 3).dark(3).light(10);
        lines.push_back(b.pixels);
    }
    const lattix::BitGrid g = lattix_test::image_of(lines);
    std::vector<double> widths{3, 0, 3};
    lattix::Matrix m;
    EXPECT_EQ(lattix::read_data_codewords(g, 6, g.width, 1, 2, 2, 0.05, widths, m, lattix::ReadDirection::Forward), 0);
    // Each run of three lines votes 10s, 10s+10, 10s+20: all once, the smallest wins.
    EXPECT_EQ(m.cell(0, 0), 10);
    EXPECT_EQ(m.cell(0, 1), 11);
    EXPECT_EQ(m.cell(1, 0), 40);
    EXPECT_EQ(m.cell(1, 1), 41);
}

}  // namespace
