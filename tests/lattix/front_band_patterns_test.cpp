// The symbol band and the start and stop patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/patterns.h"
#include "front/symbol_band.h"

namespace {

// Rows of '#' (dark, 0) and '.' (light, 1).
lattix::BitGrid bits(const std::vector<std::string>& lines) {
    lattix::BitGrid g(static_cast<int>(lines.size()), static_cast<int>(lines[0].size()));
    for (int i = 0; i < g.height; ++i)
        for (int j = 0; j < g.width; ++j) g.cell(i, j) = lines[i][j] == '#' ? 0 : 1;
    return g;
}

// m rows x n columns, all light except `dark` pixels at the start of the
// listed rows (row number from 1, count of dark pixels).
lattix::BitGrid rows_with_dark(int m, int n, std::vector<std::pair<int, int>> dark) {
    lattix::BitGrid g(m, n, 1);
    for (auto [row, count] : dark)
        for (int c = 0; c < count; ++c) g.cell(row - 1, 1 + c) = 0;
    return g;
}

struct BandCase {
    const char* name;
    lattix::BitGrid image;
    double scan_lines;
    double line_length;
};

TEST(SymbolBand, QuietRowsAndDarkColumnsBoundTheBand) {
    // clang-format off
    const BandCase cases[] = {
        // 30 columns; rows 2 and 9 are quiet (at most 20 dark), all others busy.
        {"quiet rows in both halves",
         rows_with_dark(10, 30, {{1, 25}, {2, 3}, {3, 25}, {4, 25}, {5, 25}, {6, 25}, {7, 25}, {8, 25}, {9, 20}, {10, 25}}),
         6, 25},
        {"no quiet row keeps rows 2 .. m-1",
         rows_with_dark(8, 30, {{1, 25}, {2, 25}, {3, 25}, {4, 25}, {5, 25}, {6, 25}, {7, 25}, {8, 25}}), 6, 25},
        // Odd m = 5: half = 3; the lower half accepts 21 dark pixels.
        {"odd rows: the lower half allows one more dark pixel",
         rows_with_dark(5, 30, {{1, 25}, {2, 25}, {3, 25}, {4, 21}, {5, 25}}), 2, 25},
        {"even rows: 21 dark pixels are not quiet below",
         rows_with_dark(6, 30, {{1, 25}, {2, 25}, {3, 25}, {4, 21}, {5, 25}, {6, 25}}), 4, 25},
        {"a quiet middle row ends both halves",
         rows_with_dark(5, 30, {{1, 25}, {2, 25}, {3, 0}, {4, 25}, {5, 25}}), -1, 25},
    };
    // clang-format on
    for (const BandCase& c : cases) {
        const lattix::SymbolBand band = lattix::find_symbol_band(c.image, c.image.height, c.image.width);
        EXPECT_EQ(band.scan_lines, c.scan_lines) << c.name;
        EXPECT_EQ(band.line_length, c.line_length) << c.name;
    }
}

TEST(SymbolBand, TheLastColumnIsNeverExamined) {
    // Dark pixels in columns 3..27 and in the last column (30).
    const std::string line = ".." + std::string(25, '#') + "..#";
    const lattix::BitGrid g = bits({line, line, line});
    const lattix::SymbolBand band = lattix::find_symbol_band(g, 3, 30);
    EXPECT_EQ(band.line_length, 25);  // columns 3..27
    ASSERT_EQ(band.image.width, 25);
    EXPECT_EQ(band.scan_lines, 1);  // no quiet row: rows 2 .. m-1
    EXPECT_EQ(band.image.cell(0, 0), 0);
}

TEST(SymbolBand, AnAllLightImageHasNoColumns) {
    const lattix::BitGrid g(6, 9, 1);
    const lattix::SymbolBand band = lattix::find_symbol_band(g, 6, 9);
    EXPECT_EQ(band.line_length, 2 - 9);
    EXPECT_TRUE(band.image.empty());
}

// A scan line made of runs (dark first) after `lead` light pixels.
lattix::BitGrid line_of_runs(int lead, std::vector<int> runs, int tail = 5) {
    std::string s(static_cast<std::size_t>(lead), '.');
    bool dark = true;
    for (int r : runs) {
        s += std::string(static_cast<std::size_t>(r), dark ? '#' : '.');
        dark = !dark;
    }
    s += std::string(static_cast<std::size_t>(tail), '.');
    return bits({s});
}

TEST(PatternRuns, FirstDarkColumnAndRuns) {
    const lattix::BitGrid g = line_of_runs(4, {3, 2, 1});
    const lattix::PatternRuns r = lattix::measure_pattern_runs(g, 1, g.width, 8);
    EXPECT_EQ(r.first_dark[0], 5);
    // 3 dark, 2 light, 1 dark, then the 5 light pixels of the tail (cut by
    // the end of the line), then zeros.
    const std::array<int, 9> expected{3, 2, 1, 5, 0, 0, 0, 0, 0};
    EXPECT_EQ(r.runs[0], expected);

    const lattix::BitGrid light = bits({"........"});
    const lattix::PatternRuns l = lattix::measure_pattern_runs(light, 1, 8, 8);
    EXPECT_EQ(l.first_dark[0], 9);
    EXPECT_EQ(l.runs[0], (std::array<int, 9>{}));

    const lattix::BitGrid dark_start = bits({"##..#..."});
    EXPECT_EQ(lattix::measure_pattern_runs(dark_start, 1, 8, 8).first_dark[0], 1);
}

TEST(PatternRuns, AFixedStartColumnSkipsTheSearch) {
    const lattix::BitGrid g = line_of_runs(4, {3, 2, 1});
    const lattix::PatternRuns r = lattix::measure_pattern_runs(g, 1, g.width, 8, 6.7);
    EXPECT_EQ(r.first_dark[0], 6);
    // From column 6 (the second dark pixel): 2 dark, 2 light, 1 dark, 5 light.
    EXPECT_EQ(r.runs[0][0], 2);
    EXPECT_EQ(r.runs[0][1], 2);
}

struct MatchCase {
    const char* name;
    std::vector<int> runs;
    bool start;  // start pattern (8 runs) or mirrored stop pattern (9)
    bool matches;
    double v;
};

TEST(PatternMatch, RoundingFollowsTheBarSpaceBalance) {
    // clang-format off
    const MatchCase cases[] = {
        {"clean start at 2 px", {16, 2, 2, 2, 2, 2, 2, 6}, true, true, 2},
        {"bars two pixels wide at 3 px", {26, 1, 5, 1, 5, 1, 5, 7}, true, true, 3},
        {"clean start at 3 px", {24, 3, 3, 3, 3, 3, 3, 9}, true, true, 3},
        {"a space narrowed to nothing borrows from the bar on its left", {27, 0, 3, 3, 3, 3, 3, 9}, true, true, 3},
        {"wrong widths", {9, 3, 3, 3, 3, 3, 3, 24}, true, false, 3},
        {"empty line", {0, 0, 0, 0, 0, 0, 0, 0}, true, false, 0},
        {"clean mirrored stop at 3 px", {3, 6, 3, 3, 3, 9, 3, 3, 21}, false, true, 3},
        {"start pattern is not a stop pattern", {24, 3, 3, 3, 3, 3, 3, 9, 3}, false, false, 3},
    };
    // clang-format on
    static constexpr int kStart[] = {8, 1, 1, 1, 1, 1, 1, 3};
    static constexpr int kStop[] = {1, 2, 1, 1, 1, 3, 1, 1, 7};
    for (const MatchCase& c : cases) {
        double v = -1;
        const bool m =
            c.start ? lattix::line_matches_pattern(c.runs, kStart, v) : lattix::line_matches_pattern(c.runs, kStop, v);
        EXPECT_EQ(m, c.matches) << c.name;
        EXPECT_DOUBLE_EQ(v, c.v * (c.start ? 1.0 : 1.0)) << c.name;
    }
}

TEST(PatternMatch, ScoreModuleWidthAndColumnOverTheMatchingLines) {
    // 300 lines; lines 10 and 20 carry a start pattern at 2 and 3 px per
    // module, starting at columns 5 and 8.
    lattix::BitGrid g(300, 80, 1);
    auto draw = [&](int line, int lead, int px) {
        const int runs[] = {8, 1, 1, 1, 1, 1, 1, 3};
        int c = lead;
        bool dark = true;
        for (int r : runs) {
            for (int k = 0; k < r * px; ++k) g.cell(line, c++) = dark ? 0 : 1;
            dark = !dark;
        }
        for (int k = 0; k < px; ++k) g.cell(line, c++) = 0;  // the next bar ends the last space
    };
    draw(9, 4, 2);
    draw(19, 7, 3);
    const lattix::PatternRuns runs = lattix::measure_pattern_runs(g, 300, 80, 8);
    const lattix::PatternMatch m = lattix::find_start_pattern(runs, 300);
    EXPECT_EQ(m.found, 1);
    EXPECT_NEAR(m.score, 100.0 * 2 / 300, 1e-12);
    EXPECT_GT(m.score, 0.2);
    EXPECT_DOUBLE_EQ(m.module_width, 2.5);
    EXPECT_EQ(m.column, 6);  // floor((5 + 8) / 2)
    const lattix::PatternMatch none = lattix::find_stop_pattern(lattix::measure_pattern_runs(g, 300, 80, 9), 300);
    EXPECT_EQ(none.found, 0);
    EXPECT_EQ(none.score, 0);
}

}  // namespace
