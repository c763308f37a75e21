// The codeword reader: start-column attempts, the module-width gate, the
// four variants.
#include <gtest/gtest.h>

#include <cmath>

#include "reading/read_codeword.h"
#include "reading_lines.h"

namespace {

using lattix::ReadDirection;
using lattix_test::LineBuilder;

// Cluster 0, value 0: 3 1 1 1 1 1 3 6 (bar first), here at 3 px per module
// after 10 light pixels and followed by a bar that ends its last space.
LineBuilder clean_line() {
    LineBuilder b;
    b.light(10).codeword(0, 0, 3).dark(3).light(10);
    return b;
}

TEST(ReadCodeword, ACleanCodewordAtItsColumnReadsOnTheFirstAttempt) {
    const LineBuilder b = clean_line();
    const auto r =
        lattix::read_codeword(b.pixels, 11, 3, static_cast<int>(b.pixels.size()), 0.05, ReadDirection::Forward);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.cluster, 0);
    EXPECT_DOUBLE_EQ(r.module_width, 3);
    EXPECT_EQ(r.modules, (lattix::ModuleCounts{3, 1, 1, 1, 1, 1, 3, 6}));
}

TEST(ReadCodeword, AColumnAtTheEndReturnsWithoutAnAttempt) {
    const LineBuilder b = clean_line();
    const int L = static_cast<int>(b.pixels.size());
    for (double x : {L - 1.0, static_cast<double>(L), L + 5.0, std::nan("")}) {
        const auto r = lattix::read_codeword(b.pixels, x, 3, L, 0.05, ReadDirection::Forward);
        EXPECT_EQ(r.value, -1);
        EXPECT_EQ(r.cluster, -1);
        EXPECT_EQ(r.module_width, 0);
        EXPECT_EQ(r.modules, lattix::ModuleCounts{});
    }
}

struct GateCase {
    double w0;
    bool reads;
};

TEST(ReadCodeword, TheModuleWidthGateIsStrict) {
    const LineBuilder b = clean_line();
    const int L = static_cast<int>(b.pixels.size());
    // measured width 3: 0.8 w0 < 3 < 1.2 w0
    const GateCase cases[] = {{3.75, false}, {2.5, false}, {3.7, true}, {2.6, true}, {3.0, true}};
    for (const GateCase& c : cases) {
        const auto r = lattix::read_codeword(b.pixels, 11, c.w0, L, 0.05, ReadDirection::Forward);
        EXPECT_EQ(r.value != -1, c.reads) << c.w0;
        if (c.reads) {
            EXPECT_DOUBLE_EQ(r.module_width, 3) << c.w0;
        }
    }
}

TEST(ReadCodeword, ReverseReadsTheMirroredLineFromItsLastSpace) {
    // Printed: codeword, bar; mirrored, the codeword's last space comes first.
    LineBuilder b;
    b.light(6).codeword(3, 417, 3).dark(3).light(6);
    const std::vector<std::uint8_t> mirror = b.mirrored();
    // The mirrored codeword begins right after the 6 light and 3 dark pixels.
    const auto r = lattix::read_codeword(mirror, 10, 3, static_cast<int>(mirror.size()), 0.05, ReadDirection::Reverse);
    EXPECT_EQ(r.value, 417);
    EXPECT_EQ(r.cluster, 3);
}

TEST(ReadCodeword, AnExpectedClusterRejectsOtherClustersButKeepsTheLastLookup) {
    LineBuilder b;
    b.light(10).codeword(6, 100, 3).dark(3).light(10);
    const int L = static_cast<int>(b.pixels.size());
    const auto free_read = lattix::read_codeword(b.pixels, 11, 3, L, 0.05, ReadDirection::Forward);
    EXPECT_EQ(free_read.value, 100);
    EXPECT_EQ(free_read.cluster, 6);
    const auto wanted6 = lattix::read_codeword(b.pixels, 11, 3, L, 0.05, ReadDirection::Forward, 6);
    EXPECT_EQ(wanted6.value, 100);
    const auto wanted0 = lattix::read_codeword(b.pixels, 11, 3, L, 0.05, ReadDirection::Forward, 0);
    // Nothing of cluster 0 is there; the outputs hold the last lookup made.
    EXPECT_NE(wanted0.cluster, 0);
}

struct StartCase {
    const char* name;
    int x;
    std::vector<int> starts;
};

TEST(ReadCodeword, StartColumnsAreTriedInTheFixedOrder) {
    // 10 light, then 3 1 1 1 1 1 3 6 at 3 px: bars at 11-19, 23-25, 29-31,
    // 35-43; spaces at 20-22, 26-28, 32-34, 44-61; a bar at 62-64.
    const LineBuilder b = clean_line();
    const int L = static_cast<int>(b.pixels.size());
    // clang-format off
    const StartCase cases[] = {
        {"inside the first bar: its start, then the next bar", 15, {11, 23}},
        {"on the first bar's first column", 11, {11, 23}},
        {"inside the first space: second bar, third bar, then the first bar", 21, {23, 29, 11}},
        {"inside the last space: the bar after it, the line's end, the last bar", 50, {62, 74, 35}},
        {"x at most 2 inside a bar starts at x + 1", 2, {3, 8}},
    };
    // clang-format on
    LineBuilder lead_bar;
    lead_bar.dark(4).light(3).dark(3).light(20);
    for (const StartCase& c : cases) {
        const auto& pixels = c.x <= 2 ? lead_bar.pixels : b.pixels;
        const int limit = c.x <= 2 ? static_cast<int>(lead_bar.pixels.size()) : L;
        int starts[3];
        const int n = lattix::codeword_start_columns(pixels, c.x, limit, ReadDirection::Forward, starts);
        EXPECT_EQ(std::vector<int>(starts, starts + n), c.starts) << c.name;
    }
}

TEST(ReadCodeword, FromInsideTheFirstSpaceTheFirstBarIsTriedLast) {
    // A read from inside the first space still finds the codeword, on the
    // third attempt (the two bars to the right do not read).
    const LineBuilder b = clean_line();
    const auto r =
        lattix::read_codeword(b.pixels, 21, 3, static_cast<int>(b.pixels.size()), 0.05, ReadDirection::Forward);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.cluster, 0);
}

}  // namespace
