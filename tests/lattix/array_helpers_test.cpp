#include <gtest/gtest.h>

#include "reference_helpers.h"

#include <cmath>
#include <vector>

#include "numeric/array_helpers.h"

namespace {

using lattix::Matrix;

TEST(ArrayHelpersMode, SmallestOfEquallyFrequentValuesWins) {
    struct Case {
        std::vector<double> x;
        double value;
        std::size_t frequency;
    };
    // clang-format off
    const Case cases[] = {
        {{3, 1, 3, 1, 2}, 1, 2},
        {{5}, 5, 1},
        {{}, 0, 0},
        {{7, 7, 2, 9, 9, 9}, 9, 3},
        {{-1, -1, 4, 4}, -1, 2},
        {{2, 1}, 1, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        const lattix::ModeResult r = lattix::mode(c.x);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.frequency, c.frequency);
    }
    const std::vector<int> votes = {100, 57, 100, 57, 3};
    EXPECT_EQ(lattix::mode(votes).value, 57);
    EXPECT_EQ(lattix::mode(votes).frequency, 2u);
}

TEST(ArrayHelpersMeanOfNonzero, IgnoresZerosAndIsNanWithoutEntries) {
    const std::vector<double> x = {0, 2, 0, 4};
    EXPECT_DOUBLE_EQ(lattix::mean_of_nonzero(x), 3.0);
    const std::vector<double> zeros = {0, 0};
    EXPECT_TRUE(std::isnan(lattix::mean_of_nonzero(zeros)));
    EXPECT_TRUE(std::isnan(lattix::mean_of_nonzero({})));
}

TEST(ArrayHelpersRounding, HalvesAwayFromZero) {
    const double two52 = 4503599627370496.0;
    // clang-format off
    const double cases[][2] = {
        {2.5, 3},   {-2.5, -3}, {0.49, 0},          {-0.49, 0},         {0.5, 1},
        {-0.5, -1}, {1.4999, 1}, {two52 + 0.0, two52}, {two52 * 4 + 4, two52 * 4 + 4},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(lattix::round_half_away(c[0]), c[1]) << c[0];
    EXPECT_TRUE(std::isnan(lattix::round_half_away(NAN)));
}

TEST(ArrayHelpersRounding, ThresholdRoundsUpWhenTheFractionReachesIt) {
    // clang-format off
    const double cases[][3] = {
        // value, threshold, result
        {2.75, 0.8, 2}, {2.75, 0.75, 3}, {2.5, 0.5, 3}, {2.0, 0.5, 2},
        {3.99, 1.2, 3}, {0.05, 0.05, 1}, {-2.3, 0.5, -2},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(lattix::round_with_threshold(c[0], c[1]), c[2]) << c[0] << " " << c[1];
    std::vector<double> group = {1.2, 2.6, 3.5, 0.4};
    lattix::round_with_threshold(group, 0.5, group);
    EXPECT_EQ(group, (std::vector<double>{1, 3, 4, 0}));
}

TEST(ArrayHelpersFlooredMod, FollowsTheSignOfTheDivisor) {
    EXPECT_EQ(lattix::floored_mod(-1, 9), 8);
    EXPECT_EQ(lattix::floored_mod(17, 9), 8);
    EXPECT_EQ(lattix::floored_mod(5, 0), 0);
    EXPECT_DOUBLE_EQ(lattix::floored_mod(-1.0, 9.0), 8.0);
    EXPECT_DOUBLE_EQ(lattix::floored_mod(7.5, 2.0), 1.5);
    EXPECT_TRUE(std::isnan(lattix::floored_mod(1.0, 0.0)));
}

Matrix numbered(std::size_t rows, std::size_t cols) {
    Matrix m(rows, cols);
    for (std::size_t i = 0; i < m.cells.size(); ++i) m.cells[i] = static_cast<double>(i + 1);
    return m;
}

TEST(ArrayHelpersFlip, ReversesColumnsAndKeepsTheMiddle) {
    Matrix one = numbered(3, 1);
    lattix::flip_left_right(one);
    EXPECT_EQ(one.cells, (std::vector<double>{1, 2, 3}));

    Matrix odd = numbered(2, 3);
    lattix::flip_left_right(odd);
    EXPECT_EQ(odd.cells, (std::vector<double>{3, 2, 1, 6, 5, 4}));

    std::vector<std::uint8_t> bytes = {1, 0, 0, 0, 1, 1, 0, 1};
    lattix::flip_left_right(std::span<std::uint8_t>(bytes), 2, 4);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 0, 1, 1, 0, 1, 1}));

    std::vector<double> short_buffer = {1, 2, 3};
    lattix::flip_left_right(std::span<double>(short_buffer), 2, 2);  // too small: untouched
    EXPECT_EQ(short_buffer, (std::vector<double>{1, 2, 3}));
}

TEST(ArrayHelpersRotate, QuarterTurnCounterClockwiseAndHalfTurn) {
    const Matrix a = numbered(2, 3);  // 1 2 3 / 4 5 6
    const Matrix b = lattix::rotate_quarter(a);
    ASSERT_EQ(b.rows, 3u);
    ASSERT_EQ(b.cols, 2u);
    EXPECT_EQ(b.cells, (std::vector<double>{3, 6, 2, 5, 1, 4}));  // first row = last column
    const Matrix c = lattix::rotate_quarter(b);
    ASSERT_EQ(c.rows, 2u);
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(c.cell(i, j), a.cell(1 - i, 2 - j));

    std::vector<double> out(5);
    EXPECT_FALSE(lattix::rotate_quarter(std::span<const double>(a.cells), 2, 3, std::span<double>(out)));
    EXPECT_EQ(lattix::rotate_quarter(Matrix{}).cells.size(), 0u);
}

TEST(ArrayHelpersSums, RowSumsCountsAndByteMeans) {
    const Matrix a = numbered(2, 3);
    EXPECT_EQ(lattix::row_sums(a), (std::vector<double>{6, 15}));
    EXPECT_DOUBLE_EQ(lattix::sum(a.cells), 21.0);
    const std::vector<double> logical = {0, 1, 1, 0, 1};
    EXPECT_EQ(lattix::count_true(logical), 3u);
    const std::uint8_t image[] = {10, 20, 30, 40, 50, 60};  // 2 rows x 3 columns
    EXPECT_DOUBLE_EQ(lattix::mean_of_bytes(image, 3), 20.0);
    EXPECT_DOUBLE_EQ(lattix::mean_of_bytes(image + 1, 2, 3), 35.0);  // column 1
    EXPECT_TRUE(std::isnan(lattix::mean_of_bytes(image, 0)));
}

}  // namespace
