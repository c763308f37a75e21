// Local binarization against the direct 80 x 80 rule.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "front/binarize_local.h"

namespace {

// The rule evaluated directly: pad by 80 mirrored pixels, then for every
// pixel two sweeps over its 80 x 80 window in doubles.
lattix::BitGrid direct_reference(const lattix::IntGrid& x) {
    const int m = x.height, n = x.width;
    auto src = [](int q, int len) {  // 1-based padded index -> 0-based source
        const int period = 2 * len;
        int r = ((q - 81) % period + period) % period;
        return r < len ? r : period - 1 - r;
    };
    lattix::BitGrid out(m, n);
    for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j) {
            const int I = i + 80, J = j + 80;
            double sum = 0;
            for (int a = I - 39; a <= I + 40; ++a)
                for (int b = J - 39; b <= J + 40; ++b) sum += x.cell(src(a, m), src(b, n));
            const double mu = sum / 6400;
            double sq = 0;
            for (int a = I - 39; a <= I + 40; ++a)
                for (int b = J - 39; b <= J + 40; ++b) {
                    const double d = x.cell(src(a, m), src(b, n)) - mu;
                    sq += d * d;
                }
            const double t = mu - 0.2 * std::sqrt(sq / 6400);
            out.cell(i - 1, j - 1) = x.cell(i - 1, j - 1) > t ? 1 : 0;
        }
    return out;
}

TEST(BinarizeLocal, EqualsTheDirectRuleOnRandomImages) {
    std::mt19937 rng(4242);
    const int sizes[][2] = {{1, 1}, {3, 7}, {17, 5}, {40, 90}, {85, 83}, {2, 170}};
    for (const auto& size : sizes) {
        lattix::IntGrid x(size[0], size[1]);
        std::uniform_int_distribution<int> value(-18000, 25000);
        for (auto& v : x.cells) v = value(rng);
        EXPECT_EQ(lattix::binarize_local(x).cells, direct_reference(x).cells) << size[0] << "x" << size[1];
    }
}

TEST(BinarizeLocal, EqualsTheDirectRuleOnWideValues) {
    // Values beyond the filters' range take the 128-bit path.
    std::mt19937 rng(99);
    lattix::IntGrid x(23, 97);
    std::uniform_int_distribution<int> value(-3000000, 5000000);
    for (auto& v : x.cells) v = value(rng);
    EXPECT_EQ(lattix::binarize_local(x).cells, direct_reference(x).cells);
}

TEST(BinarizeLocal, EqualsTheDirectRuleOnFewLevels) {
    // Few distinct values make many pixels sit close to their threshold.
    std::mt19937 rng(7);
    lattix::IntGrid x(60, 95);
    std::uniform_int_distribution<int> value(0, 3);
    for (auto& v : x.cells) v = 1000 * value(rng);
    EXPECT_EQ(lattix::binarize_local(x).cells, direct_reference(x).cells);
}

TEST(BinarizeLocal, AFlatImageIsAllDark) {
    for (int v : {0, 7, 2805, -2040, 46000, 46001, -46001, 9000000}) {
        lattix::IntGrid x(30, 100, v);
        const lattix::BitGrid b = lattix::binarize_local(x);
        EXPECT_TRUE(std::all_of(b.cells.begin(), b.cells.end(), [](std::uint8_t p) { return p == 0; })) << v;
    }
}

TEST(BinarizeLocal, ABrightPixelLightensEveryWindowHoldingIt) {
    // 200 x 200 background of 10 with one pixel of 11 at (100, 100).
    lattix::IntGrid x(200, 200, 10);
    x.cell(100, 100) = 11;
    const lattix::BitGrid b = lattix::binarize_local(x);
    // A window rows i-39..i+40 holds row 100 when 60 <= i <= 139; the same for columns.
    for (int i = 0; i < 200; i += 3)
        for (int j = 0; j < 200; j += 3) {
            const bool holds = i >= 60 && i <= 139 && j >= 60 && j <= 139;
            EXPECT_EQ(b.cell(i, j), holds ? 1 : 0) << i << "," << j;
        }
    EXPECT_EQ(b.cell(100, 100), 1);
}

TEST(BinarizeLocal, MirroredIndexRepeatsTheMirroring) {
    // Length 3: ... 2 1 0 | 0 1 2 | 2 1 0 | 0 1 2 ...
    const int expected[] = {0, 1, 2, 2, 1, 0, 0, 1};
    for (int q = -6; q < 2; ++q) EXPECT_EQ(lattix::mirrored_index(q, 3), expected[q + 6]) << q;
    EXPECT_EQ(lattix::mirrored_index(3, 3), 2);
    EXPECT_EQ(lattix::mirrored_index(6, 3), 0);
}

}  // namespace
