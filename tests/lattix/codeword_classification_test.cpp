// Element widths, rounding thresholds, module counts and the codeword
// lookup, case by case.
#include <gtest/gtest.h>

#include "reference_helpers.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "reading/codeword_classification.h"

namespace {

using lattix::ElementWidths;
using lattix::ModuleCounts;

// '#' dark, '.' light.
std::vector<std::uint8_t> line_of(const std::string& s) {
    std::vector<std::uint8_t> line;
    for (char ch : s) line.push_back(ch == '#' ? 0 : 1);
    return line;
}

TEST(CodewordMeasureRuns, CountsEightAlternatingRuns) {
    struct Case {
        const char* name;
        std::string line;
        int start, limit, first_colour;
        ElementWidths widths;
    };
    // clang-format off
    const Case cases[] = {
        {"clean", "###.#.#.###......###", 1, 20, 0, {3, 1, 1, 1, 1, 1, 3, 6}},
        {"ninth run not examined", "##.#.#.#.####", 1, 13, 0, {2, 1, 1, 1, 1, 1, 1, 1}},
        {"start at limit", "###.#.#.###......###", 5, 5, 0, {}},
        {"start beyond limit", "###.#.#.###......###", 9, 5, 0, {}},
        {"start before column 1", "###.#.#.###......###", 0, 20, 0, {}},
        {"start past the line", "###.#.#.", 12, 20, 0, {}},
        {"wrong start colour", "..###.#.#.###", 1, 13, 0, {0, 2, 3, 1, 1, 1, 1, 1}},
        {"ends inside the fourth bar", "#.#.#.##", 1, 8, 0, {1, 1, 1, 1, 1, 1, 2, 0}},
        {"limit only gates the start", "##..##..##..##..", 2, 3, 0, {1, 2, 2, 2, 2, 2, 2, 2}},
        {"reverse reader starts light", "...#.#.#.#.##", 1, 13, 1, {3, 1, 1, 1, 1, 1, 1, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto line = line_of(c.line);
        EXPECT_EQ(lattix::measure_runs(line, c.start, c.limit, c.first_colour), c.widths) << c.name;
        std::vector<double> as_doubles(line.begin(), line.end());
        EXPECT_EQ(lattix::measure_runs(as_doubles, c.start, c.limit, c.first_colour), c.widths) << c.name;
    }
    EXPECT_EQ(lattix::measure_runs(std::span<const std::uint8_t>(), 1, 5, 0), ElementWidths{});
}

// The runs pixel by pixel, as the rule reads: any non-zero byte is light.
ElementWidths literal_runs(const std::vector<std::uint8_t>& line, int start, int first_colour) {
    ElementWidths widths{};
    std::size_t pos = static_cast<std::size_t>(start) - 1;
    bool light = first_colour != lattix::kDarkPixel;
    for (int& w : widths) {
        while (pos < line.size() && (line[pos] != 0) == light) {
            ++w;
            ++pos;
        }
        light = !light;
    }
    return widths;
}

TEST(CodewordMeasureRuns, LongRunsOfAnyLightValueAsPixelByPixel) {
    // Runs of 1 to 20 pixels, light bytes of every kind (the word-wise
    // search must not take 0x80 or a borrow for a dark pixel), read from
    // every start near the line's end too.
    const std::uint8_t lights[] = {1, 2, 127, 128, 129, 254, 255};
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<std::uint8_t> line;
        bool light = next(2) == 1;
        while (line.size() < 120) {
            const std::uint32_t run = 1 + next(20);
            for (std::uint32_t i = 0; i < run; ++i) line.push_back(light ? lights[next(7)] : 0);
            light = !light;
        }
        const int size = static_cast<int>(line.size());
        for (int start = 1; start <= size; start += 1 + static_cast<int>(next(5)))
            for (int colour : {lattix::kDarkPixel, lattix::kLightPixel})
                ASSERT_EQ(lattix::measure_runs(line, start, size + 1, colour), literal_runs(line, start, colour))
                    << "trial " << trial << " start " << start;
    }
}

std::vector<double> values(const lattix::ThresholdList& list) {
    return std::vector<double>(list.values.begin(), list.values.begin() + list.count);
}

std::vector<double> steps(double from, double step, int n) {
    std::vector<double> v;
    for (int k = 0; k < n; ++k) v.push_back(from + k * step);
    return v;
}

std::vector<double> concat(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CodewordThresholdList, ListsForBothNarrowCasesAndFloors) {
    const ElementWidths narrow_bar = {2, 3, 3, 3, 3, 3, 9, 18};         // one bar under 0.9 modules
    const ElementWidths codeword0 = {9, 3, 3, 3, 3, 3, 9, 18};          // no narrow element: tie-break
    const ElementWidths imbalance = {42, 19, 42, 19, 42, 19, 42, 114};  // 21 vs 19 pixels per module
    struct Case {
        const char* name;
        ElementWidths widths;
        double w, f;
        std::vector<double> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"A, f = 0.05", narrow_bar, 3, 0.05, concat(steps(0.45, -0.05, 9), steps(0.50, 0.05, 8))},
        {"A, f = 0.2", narrow_bar, 3, 0.2, concat(steps(0.45, -0.05, 6), steps(0.50, 0.05, 5))},
        {"B, r = 0, f = 0.05", codeword0, 3, 0.05, concat(steps(0.50, 0.05, 9), steps(0.45, -0.05, 8))},
        {"B, r = 0, f = 0.2", codeword0, 3, 0.2, concat(steps(0.50, 0.05, 9), steps(0.45, -0.05, 5))},
        {"B, r = 0.1, f = 0.2", imbalance, 20, 0.2, concat(steps(0.60, 0.05, 7), steps(0.55, -0.05, 7))},
    };
    // clang-format on
    for (const Case& c : cases) {
        const lattix::ThresholdList list = lattix::threshold_list(c.widths, c.w, c.f, 0.95);
        const std::vector<double> got = values(list);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-9) << c.name << " #" << i;
    }
}

TEST(CodewordThresholdList, NarrowCountsAndTieBreak) {
    struct Case {
        ElementWidths widths;
        double w;
        int narrow_odd, narrow_even;
    };
    // clang-format off
    const Case cases[] = {
        {{2, 3, 3, 3, 3, 3, 9, 18}, 3, 1, 0},
        {{9, 3, 3, 3, 3, 3, 9, 18}, 3, 0, 1},    // tie, no element past half: even side
        {{10, 3, 3, 3, 3, 3, 8, 18}, 3, 1, 0},   // tie: 8/3 = 2.67 past half on the odd side
        {{11, 3, 3, 3, 3, 3, 7, 18}, 3, 1, 0},   // 11/3 = 3.67 past half on the odd side
        {{9, 5, 3, 3, 3, 3, 9, 16}, 3, 0, 1},    // 5/3 and 16/3: even side again
        {{2, 2, 3, 3, 3, 3, 9, 18}, 3, 1, 2},    // one narrow each, even side gets the extra
    };
    // clang-format on
    for (const Case& c : cases) {
        const lattix::ThresholdList list = lattix::threshold_list(c.widths, c.w, 0.05, 0.95);
        EXPECT_NE(list.narrow_odd, list.narrow_even);
        EXPECT_EQ(list.narrow_odd, c.narrow_odd) << c.widths[0] << " " << c.widths[6];
        EXPECT_EQ(list.narrow_even, c.narrow_even) << c.widths[0] << " " << c.widths[6];
    }
}

TEST(CodewordThresholdList, EmptyWhenATotalRoundsToNoModuleOrInputIsUnusable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        ElementWidths widths;
        double w, f, q;
    };
    // clang-format off
    const Case cases[] = {
        {{0, 17, 0, 0, 0, 0, 0, 0}, 1, 0.05, 0.95},   // no bar at all
        {{1, 1, 0, 0, 0, 0, 0, 0}, 3, 0.05, 0.95},    // 1/3 module of bar
        {{}, 0, 0.05, 0.95},                          // nothing measured: w = 0
        {{9, 3, 3, 3, 3, 3, 9, 18}, -3, 0.05, 0.95},
        {{9, 3, 3, 3, 3, 3, 9, 18}, nan, 0.05, 0.95},
        {{9, 3, 3, 3, 3, 3, 9, 18}, 3, nan, 0.95},
        {{9, 3, 3, 3, 3, 3, 9, 18}, 3, 0.05, inf},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(lattix::threshold_list(c.widths, c.w, c.f, c.q).count, 0);
}

TEST(CodewordThresholdList, NeverOverrunsItsCapacity) {
    // A floor far below zero would append values without end.
    const lattix::ThresholdList list = lattix::threshold_list({9, 3, 3, 3, 3, 3, 9, 18}, 3, -1.0e6, 0.95);
    EXPECT_EQ(list.count, lattix::kMaxThresholds);
    const lattix::ThresholdList a = lattix::threshold_list({2, 3, 3, 3, 3, 3, 9, 18}, 3, -1.0e6, 0.95);
    EXPECT_EQ(a.count, lattix::kMaxThresholds);
}

TEST(CodewordQuantise, RoundingPaths) {
    struct Case {
        const char* name;
        ElementWidths widths;
        double w, t;
        int narrow_odd, narrow_even;
        ModuleCounts expected;
    };
    // clang-format off
    const Case cases[] = {
        // Bars and spaces at exactly 3 pixels per module: plain rounding.
        {"plain", {9, 3, 3, 3, 3, 3, 9, 18}, 3, 0.5, 0, 1, {3, 1, 1, 1, 1, 1, 3, 6}},
        // Ink spread: bars from t, spaces from 1 - t.
        {"bars t, spaces 1-t", {10, 2, 4, 2, 4, 2, 10, 17}, 3, 0.5, 0, 1, {3, 1, 1, 1, 1, 1, 3, 6}},
        {"bars t, spaces 1-t, t = 0.3", {10, 2, 4, 2, 4, 2, 10, 17}, 3, 0.3, 0, 1, {4, 1, 2, 1, 2, 1, 4, 5}},
        // Equal module widths, plain sum 16: swapped thresholds when fewer
        // narrow spaces than bars ...
        {"swapped thresholds", {10, 11, 6, 6, 4, 3, 7, 4}, 3, 0.3, 2, 1, {3, 4, 2, 2, 1, 1, 2, 2}},
        // ... otherwise (sum 18) the alternating rounding of a 51-pixel word.
        {"alternating after t", {10, 11, 6, 6, 4, 3, 7, 4}, 3, 0.3, 1, 2, {3, 4, 2, 2, 1, 1, 3, 1}},
        {"alternating, t = 0.5", {4, 3, 4, 3, 4, 3, 12, 18}, 3, 0.5, 0, 1, {1, 1, 2, 1, 1, 1, 4, 6}},
        // Zero widths become one module.
        {"raised to one", {0, 3, 3, 3, 3, 3, 9, 18}, 3, 0.5, 0, 1, {1, 1, 1, 1, 1, 1, 3, 6}},
        {"raised to one, bars t", {0, 2, 4, 2, 4, 2, 10, 17}, 3, 0.5, 0, 1, {1, 1, 1, 1, 1, 1, 3, 6}},
        {"no usable width", {9, 3, 3, 3, 3, 3, 9, 18}, 0, 0.5, 0, 1, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(lattix::quantise_modules(c.widths, c.w, c.t, c.narrow_odd, c.narrow_even), c.expected) << c.name;
}

TEST(CodewordQuantise, CodewordZeroAtThreePixelsPerModule) {
    const ElementWidths widths = {9, 3, 3, 3, 3, 3, 9, 18};
    const double w = lattix::measured_module_width(widths);
    EXPECT_DOUBLE_EQ(w, 3.0);
    const lattix::ThresholdList list = lattix::threshold_list(widths, w, 0.05, 0.95);
    ASSERT_GT(list.count, 0);
    const ModuleCounts m = lattix::quantise_modules(widths, w, list.values[0], list.narrow_odd, list.narrow_even);
    const lattix::CodewordMatch match = lattix::lookup_codeword(m);
    EXPECT_EQ(match.value, 0);
    EXPECT_EQ(match.cluster, 0);
}

TEST(CodewordLookup, ClusterIsAlwaysReported) {
    struct Case {
        ModuleCounts counts;
        int value, cluster;
    };
    // clang-format off
    const Case cases[] = {
        {{3, 1, 1, 1, 1, 1, 3, 6}, 0, 0},
        {{5, 1, 1, 1, 1, 1, 2, 5}, 0, 3},
        {{3, 3, 6, 1, 1, 1, 1, 1}, 928, 6},
        {{4, 1, 1, 1, 1, 1, 3, 5}, -1, 1},  // clusters 1, 2, 4, 5, 7, 8: no search
        {{5, 1, 1, 1, 1, 1, 3, 4}, -1, 2},
        {{1, 1, 1, 1, 5, 1, 1, 6}, -1, 4},
        {{2, 1, 1, 1, 5, 1, 1, 5}, -1, 5},
        {{6, 1, 1, 1, 3, 1, 1, 3}, -1, 7},
        {{1, 1, 1, 1, 1, 1, 2, 9}, -1, 8},
        {{1, 1, 1, 1, 1, 1, 1, 10}, -1, 0},  // an element wider than 6 modules
        {{3, 1, 1, 1, 1, 1, 3, 7}, -1, 0},   // 18 modules
        {{4, 1, 1, 1, 1, 1, 4, 4}, 1, 0},
        {{3, 1, 1, 1, 1, 2, 3, 5}, 3, 0},
        {{0, 1, 1, 1, 1, 1, 3, 9}, -1, 6},
        {{-9, 1, 1, 1, 1, 1, 3, 9}, -1, 6},
    };
    // clang-format on
    for (const Case& c : cases) {
        const lattix::CodewordMatch m = lattix::lookup_codeword(c.counts);
        EXPECT_EQ(m.value, c.value) << c.counts[0] << c.counts[1] << c.counts[6] << c.counts[7];
        EXPECT_EQ(m.cluster, c.cluster) << c.counts[0] << c.counts[1] << c.counts[6] << c.counts[7];
    }
}

TEST(CodewordLookup, PatternsOfTheWrongTableAreNotFound) {
    // A cluster-3 pattern is found only as cluster 3; a valid shape of
    // cluster 0 that no codeword uses is not found.
    ModuleCounts w{};
    ASSERT_TRUE(lattix::codeword_widths(3, 500, w));
    EXPECT_EQ(lattix::lookup_codeword(w).value, 500);
    EXPECT_EQ(lattix::lookup_codeword(lattix::reversed(w)).value == 500, false);
}

}  // namespace
