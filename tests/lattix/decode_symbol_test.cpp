// The symbol decode driver on drawn cut-outs, its size rules and retry
// condition, and the candidate loop's rounding floors and correction rules.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "decode/candidate_loop.h"
#include "decode/decode_symbol.h"
#include "support/fixtures.h"

namespace {

constexpr int kPx = 3;
constexpr int kRowPx = 9;
constexpr int kQuiet = 30;
constexpr double kPageMean = 200;

// A cut-out (top-first, stored column by column) of a module matrix, with
// `paint` deciding the grey of every module (dark modules 0, light 255 by
// default).
struct CutOut {
    int rows = 0;
    int cols = 0;
    std::vector<std::uint8_t> cells;
};

template <class Paint>
CutOut draw(const fixtures::ModuleMatrix& m, bool turned, Paint paint) {
    CutOut c;
    c.rows = m.rows * kRowPx + 2 * kQuiet;
    c.cols = m.cols * kPx + 2 * kQuiet;
    c.cells.assign(static_cast<std::size_t>(c.rows) * c.cols, 255);
    for (int r = 0; r < m.rows; ++r)
        for (int k = 0; k < m.cols; ++k) {
            const std::uint8_t v = paint(r, k, m.at(r, k));
            for (int y = 0; y < kRowPx; ++y)
                for (int x = 0; x < kPx; ++x) {
                    int i = kQuiet + r * kRowPx + y, j = kQuiet + k * kPx + x;
                    if (turned) {
                        i = c.rows - 1 - i;
                        j = c.cols - 1 - j;
                    }
                    c.cells[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * c.rows] = v;
                }
        }
    return c;
}

CutOut draw(const fixtures::ModuleMatrix& m, bool turned = false) {
    return draw(m, turned, [](int, int, bool dark) -> std::uint8_t { return dark ? 0 : 255; });
}

struct Decoded {
    lattix::SymbolDecode out;
    std::vector<double> cells;
    int rows = 0, cols = 0;
};

Decoded decode(const CutOut& c, double floor = 0.05) {
    Decoded d;
    d.cells.assign(lattix::kMaxCodewords, 7);
    lattix::CodewordMatrix m{d.cells.data(), lattix::kMaxCodewords, 0, 0};
    lattix::decode_symbol(c.cells.data(), m, d.out, c.rows, c.cols, floor, kPageMean);
    d.rows = m.rows;
    d.cols = m.cols;
    d.cells.resize(static_cast<std::size_t>(m.rows) * m.cols);
    return d;
}

const fixtures::ModuleMatrix& symbol() {
    static const fixtures::ModuleMatrix m = fixtures::encode_pdf417({fixtures::licence_data(160, 9), 3, 6});
    return m;
}

int data_columns(const fixtures::ModuleMatrix& m) { return (m.cols - 1) / 17 - 4; }

TEST(DecodeSymbol, ReadsAnUprightSymbolCompletely) {
    const Decoded d = decode(draw(symbol()));
    EXPECT_EQ(d.out.status, 0);
    EXPECT_EQ(d.out.symbol_rows, symbol().rows);
    EXPECT_EQ(d.out.symbol_columns, data_columns(symbol()));
    EXPECT_EQ(d.out.level, 3);
    EXPECT_EQ(d.out.codeword_count, symbol().rows * data_columns(symbol()));
    EXPECT_EQ(d.out.unread, 0);
    EXPECT_EQ(d.rows, symbol().rows);
    EXPECT_EQ(d.cols, data_columns(symbol()));
    // The length descriptor counts every codeword but the 16 check words.
    EXPECT_EQ(d.cells[0], d.out.codeword_count - 16);
}

TEST(DecodeSymbol, ASymbolUpsideDownIsReadInTheTurnedPass) {
    const Decoded upright = decode(draw(symbol()));
    const Decoded turned = decode(draw(symbol(), true));
    EXPECT_EQ(turned.out.status, 0);
    EXPECT_EQ(turned.out.unread, 0);
    ASSERT_EQ(turned.cells.size(), upright.cells.size());
    // The turned band is not pixel for pixel the upright one (the band's
    // right edge is searched from the second-to-last column), so a codeword
    // may read differently; error correction takes care of such a few.
    int differences = 0;
    for (std::size_t k = 0; k < upright.cells.size(); ++k) differences += turned.cells[k] != upright.cells[k];
    EXPECT_LE(differences, 2);
}

TEST(DecodeSymbol, AnAllLightCutOutIsTrimmedAway) {
    CutOut c;
    c.rows = 40;
    c.cols = 60;
    c.cells.assign(40 * 60, 230);
    const Decoded d = decode(c);
    EXPECT_EQ(d.out.status, lattix::kSymbolTrimmedAway);
    EXPECT_EQ(d.rows, 90);  // untouched entry size, all zeros
    EXPECT_EQ(d.cols, 30);
    EXPECT_EQ(d.out.unread, 2700);
}

TEST(DecodeSymbol, BarsWithoutStartOrStopPatternEndWithoutAStopPattern) {
    // Random bars 1 to 6 modules wide over 20 rows.
    fixtures::ModuleMatrix m;
    m.rows = 20;
    m.cols = 200;
    m.dark.assign(static_cast<std::size_t>(m.rows) * m.cols, 0);
    std::mt19937 rng(3);
    bool dark = true;
    for (int k = 0; k < m.cols;) {
        const int w = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < w && k < m.cols; ++i, ++k)
            for (int r = 0; r < m.rows; ++r) m.dark[static_cast<std::size_t>(r) * m.cols + k] = dark;
        dark = !dark;
    }
    const Decoded d = decode(draw(m));
    EXPECT_EQ(d.out.status, lattix::kSymbolNoStop);
}

// Module columns of the left indicator (after the 17-module start pattern)
// and of the right one (before the 18-module stop pattern), repainted as
// elements 1 1 1 1 1 1 1 10: 17 modules, bar first, but no codeword.
bool fake_indicator_dark(int k, int first) {
    const int at = k - first;
    return at < 7 && at % 2 == 0;
}

std::uint8_t grey(bool dark) { return dark ? 0 : 255; }

TEST(DecodeSymbol, UnreadableLeftIndicatorsLeaveItToTheMirroredReading) {
    const CutOut c = draw(symbol(), false, [](int, int k, bool dark) -> std::uint8_t {
        return grey(k >= 17 && k < 34 ? fake_indicator_dark(k, 17) : dark);
    });
    const Decoded d = decode(c);
    EXPECT_EQ(d.out.status, 0);
    EXPECT_EQ(d.out.symbol_rows, symbol().rows);
    EXPECT_EQ(d.out.unread, 0);
}

TEST(DecodeSymbol, UnreadableIndicatorsOnBothSidesGiveNoMirroredSize) {
    const int right = symbol().cols - 35;
    const CutOut c = draw(symbol(), false, [right](int, int k, bool dark) -> std::uint8_t {
        if (k >= 17 && k < 34) return grey(fake_indicator_dark(k, 17));
        if (k >= right && k < right + 17) return grey(fake_indicator_dark(k, right));
        return grey(dark);
    });
    const Decoded d = decode(c);
    EXPECT_EQ(d.out.status, lattix::kSymbolBadSizeMirrored);
    // Nothing read on the right either: R = E = -1, level floor(-1 / 3) = -1,
    // rows (R - level) 3 + E + 1 = 0.
    EXPECT_EQ(d.out.level, -1);
    EXPECT_EQ(d.out.symbol_rows, 0);
}

TEST(DecodeSymbol, TooManyUnreadCodewordsInTheMirroredReadingFail) {
    // Left indicator and the first two data columns repainted: the upright
    // reading has no size, the mirrored one stops at the first column it
    // cannot read and leaves two columns unread, more than 2^3 - 1.
    const CutOut c = draw(symbol(), false, [](int, int k, bool dark) -> std::uint8_t {
        if (k >= 17 && k < 34 + 2 * 17) return grey(fake_indicator_dark(k, 17 + (k - 17) / 17 * 17));
        return grey(dark);
    });
    const Decoded d = decode(c);
    EXPECT_EQ(d.out.status, lattix::kSymbolTrimmedAway);
    EXPECT_EQ(d.out.unread, 2 * symbol().rows);
    EXPECT_EQ(d.out.level, 3);
    // Unread cells are -1; column 1 of the matrix is the leftmost as printed.
    EXPECT_EQ(d.cells[0], -1);
    EXPECT_EQ(d.cells[1], -1);
    EXPECT_NE(d.cells[2], -1);
}

struct SizeCase {
    double R, E, N;
    double level, rows, columns, count;
    double scan_lines, line_length;
    bool valid;
};

TEST(SymbolSize, FollowsTheIndicatorValues) {
    // clang-format off
    const SizeCase cases[] = {
        {5, 7, 9, 2, 17, 10, 170, 18, 11, true},
        {5, 7, 9, 2, 17, 10, 170, 17, 11, false},  // rows must stay below the scan lines
        {5, 7, 9, 2, 17, 10, 170, 18, 10, false},  // columns below the line length
        {0, 0, 0, 0, 1, 1, 1, 2, 2, true},
        {29, 29, 29, 9, 90, 30, 2700, 400, 900, true},
        {-1, 7, 9, 2, -1, 10, -10, 100, 100, false},
        {5, -1, 9, -1, 18, 10, 180, 100, 100, false},
        {5, 7, -1, 2, 17, 0, 0, 100, 100, false},
    };
    // clang-format on
    for (const SizeCase& c : cases) {
        const lattix::SymbolSize s = lattix::symbol_size(c.R, c.E, c.N);
        EXPECT_EQ(s.level, c.level);
        EXPECT_EQ(s.rows, c.rows);
        EXPECT_EQ(s.columns, c.columns);
        EXPECT_EQ(s.count, c.count);
        EXPECT_EQ(lattix::symbol_size_valid(c.R, c.E, c.N, s, c.scan_lines, c.line_length), c.valid)
            << c.R << " " << c.E << " " << c.N;
    }
}

struct VoteCase {
    std::vector<int> info;
    double value;
};

TEST(IndicatorVote, TakesTheMostFrequentReadValue) {
    // clang-format off
    const VoteCase cases[] = {
        {{3, 1, 3, 1, 2}, 1},            // a tie goes to the smaller value
        {{-1, 4, 4, -1, 2, -1, -1}, 4},  // unread lines do not vote
        {{5}, 5},
        {{-1, -1, -1}, -1},
        {{}, -1},
        {{0, 29, 29, 0, 0}, 0},
    };
    // clang-format on
    for (const VoteCase& c : cases) EXPECT_EQ(lattix::indicator_vote(c.info), c.value);
}

struct RetryCase {
    int found;
    double R, E, N, level, unread;
    bool retry;
};

TEST(MirroredRetry, RunsWhenTooMuchStaysUnread) {
    // clang-format off
    const RetryCase cases[] = {
        {1, 5, 7, 9, 2, 3, false},   // 2^2 - 1 = 3 unread are within the budget
        {1, 5, 7, 9, 2, 4, true},
        {1, 5, 7, 9, 2, 0, false},   // nothing unread: never, whatever the rest
        {0, 5, 7, 9, 2, 0, false},
        {0, 5, 7, 9, 2, 1, true},    // no pattern
        {1, -1, 7, 9, 2, 1, true},
        {1, 5, -1, 9, 2, 1, true},
        {1, 5, 7, -1, 2, 1, true},
        {1, 5, 7, 9, 0, 2700, true},  // the entry values
    };
    // clang-format on
    for (const RetryCase& c : cases)
        EXPECT_EQ(lattix::needs_mirrored_reading(c.found, c.R, c.E, c.N, c.level, c.unread), c.retry)
            << c.found << " " << c.R << " " << c.E << " " << c.N << " " << c.level << " " << c.unread;
}

struct FloorCase {
    const char* name;
    std::vector<lattix::FloorAttempt> attempts;  // what the two floors give
    int status;
    int calls;
};

TEST(RoundingFloors, StatusesOfOneRectangle) {
    // clang-format off
    const FloorCase cases[] = {
        {"decoded at 0.05", {{0, true}, {0, true}}, 0, 1},
        {"correction fails at 0.05, decodes at 0.2", {{0, false}, {0, true}}, 0, 2},
        {"correction fails at both floors", {{0, false}, {0, false}}, lattix::kCorrectionFailed, 2},
        {"no stop at 0.05 skips 0.2", {{-6, false}, {0, true}}, -6, 1},
        {"no stop at 0.2", {{-5, false}, {-6, false}}, -6, 2},
        {"the last status counts", {{-5, false}, {-7, false}}, -7, 2},
        {"correction fails at 0.05, no start at 0.2", {{0, false}, {-5, false}}, -5, 2},
        {"trimmed away, then correction fails", {{-1, false}, {0, false}}, lattix::kCorrectionFailed, 2},
    };
    // clang-format on
    for (const FloorCase& c : cases) {
        int calls = 0;
        std::vector<double> floors;
        const int status = lattix::try_rounding_floors([&](double floor) {
            floors.push_back(floor);
            return c.attempts[static_cast<std::size_t>(calls++)];
        });
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(floors[0], 0.05) << c.name;
        if (calls > 1) {
            EXPECT_EQ(floors[1], 0.2) << c.name;
        }
    }
}

struct CorrectionCase {
    int count;
    int level;
    int result;
};

TEST(Correction, IsOnlyAllowedBelowFiveHundredElevenCheckWordsAndNineHundredThirtyCodewords) {
    // An all-zero word is a valid codeword: 0 corrections whenever allowed.
    const CorrectionCase cases[] = {
        {100, 2, 0}, {929, 8, 0}, {930, 8, -1}, {100, 9, -1}, {100, 12, -1}, {0, 2, -1}, {100, -1, -1},
    };
    for (const CorrectionCase& c : cases) {
        std::vector<std::int32_t> cw(1000, 0);
        EXPECT_EQ(lattix::correct_codewords(cw.data(), c.count, c.level), c.result) << c.count << " " << c.level;
    }
}

TEST(Correction, UnreadCodewordsEnterAsZero) {
    std::vector<double> cells{12, -1, 928, 3.9, -1, 0};
    lattix::CodewordMatrix m{cells.data(), 6, 2, 3};
    std::int32_t cw[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(lattix::flatten_codewords(m, 6, cw), 6);
    EXPECT_EQ(std::vector<std::int32_t>(cw, cw + 8), (std::vector<std::int32_t>{12, 0, 928, 3, 0, 0, 9, 9}));
    EXPECT_EQ(lattix::flatten_codewords(m, 4.7, cw), 4);
    EXPECT_EQ(lattix::flatten_codewords(m, 50, cw), 6);  // never past the matrix
}

}  // namespace
