// The four decoders on hand-made edge tables: rows from libzint symbols,
// rows damaged on purpose, and value sequences that exercise the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decoders/code128_table.h"
#include "decoders/code39_table.h"
#include "decoders/decoders.h"
#include "edge_rows.h"

namespace {

using fixtures::Linear;
using stripelon_test::module_runs;
using stripelon_test::scaled;
using stripelon_test::table_from_rows;
using stripelon_test::Widths;

constexpr int k300Dpi = 11811;

Widths zint_widths(Linear type, const std::string& text, int px) {
    const auto m = fixtures::encode_linear(type, text);
    EXPECT_EQ(m.rows, 1) << m.error;
    return scaled(module_runs(m), px);
}

struct Decoded {
    int result;
    std::string text;
};

template <typename Decode>
Decoded run(const std::vector<Widths>& rows, Decode decode, int budget = 64) {
    auto table = table_from_rows(rows);
    std::string buffer(static_cast<std::size_t>(budget) + 8, '#');
    const int result = decode(*table, buffer.data(), budget);
    // Nothing may be written past the budget.
    for (std::size_t i = static_cast<std::size_t>(budget); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], '#') << "byte " << i;
    return {result, result == 0 ? std::string(buffer.c_str()) : std::string()};
}

const auto ean13 = [](const stripelon::EdgeTable& t, char* out, int budget) {
    return stripelon::decode_ean13(t, out, budget);
};
const auto itf = [](const stripelon::EdgeTable& t, char* out, int budget) {
    return stripelon::decode_itf(t, out, budget);
};
const auto code39 = [](const stripelon::EdgeTable& t, char* out, int budget) {
    return stripelon::decode_code39(t, out, budget, k300Dpi);
};
const auto code128 = [](const stripelon::EdgeTable& t, char* out, int budget) {
    return stripelon::decode_code128(t, out, budget);
};

// ---------------------------------------------------------------- EAN-13

// Element index of left-half digit p (0..5) and right-half digit p.
int left_digit(int p) { return 3 + 4 * p; }
int right_digit(int p) { return 3 + 24 + 5 + 4 * p; }

// Breaks a digit's four elements so that no set matches. Every split of
// 7 modules into four elements is a digit of set A or B, so the damaged
// character is 8 modules wide: 2 2 2 2.
void spoil(Widths& w, int element, int px) {
    for (int i = 0; i < 4; ++i) w[element + i] = 2 * px;
}

TEST(Ean13Decoder, ReadsALibzintRow) {
    const Widths w = zint_widths(Linear::Ean13, "400638133393", 3);
    EXPECT_EQ(run({w}, ean13).text, "4006381333931");
    const Widths w2 = zint_widths(Linear::Ean13, "978020137962", 4);
    EXPECT_EQ(run({w2, w2}, ean13).text, "9780201379624");
}

TEST(Ean13Decoder, AssemblesASymbolFromTwoDamagedRows) {
    const Widths good = zint_widths(Linear::Ean13, "590123412345", 3);
    const struct {
        int left_damage;  // -1: none
        int right_damage;
        int second_left;
        int second_right;
        int result;
    } cases[] = {
        {-1, 2, 1, -1, 0},                       // halves good on different rows
        {-1, 0, 5, -1, 0},  {3, -1, -1, -1, 0},  // first row stops early, second row complete
        {-1, 4, -1, 4, -2},                      // the same digit lost on both rows
        {2, -1, 2, -1, -2},
    };
    for (const auto& k : cases) {
        Widths first = good, second = good;
        if (k.left_damage >= 0) spoil(first, left_digit(k.left_damage), 3);
        if (k.right_damage >= 0) spoil(first, right_digit(k.right_damage), 3);
        if (k.second_left >= 0) spoil(second, left_digit(k.second_left), 3);
        if (k.second_right >= 0) spoil(second, right_digit(k.second_right), 3);
        const Decoded d = run({first, second}, ean13);
        EXPECT_EQ(d.result, k.result) << k.left_damage << " " << k.right_damage;
        if (k.result == 0) {
            EXPECT_EQ(d.text, "5901234123457");
        }
    }
}

TEST(Ean13Decoder, WrongCheckDigitOnEveryRowFails) {
    Widths w = zint_widths(Linear::Ean13, "400638133393", 3);  // check digit 1
    // Replace the check digit (right position 5) by the set C pattern of 2:
    // bar 2, space 1, bar 2, space 2.
    const int e = right_digit(5);
    w[e] = 6, w[e + 1] = 3, w[e + 2] = 6, w[e + 3] = 6;
    EXPECT_EQ(run({w, w, w}, ean13).result, -2);
}

TEST(Ean13Decoder, EndGuardOneCharacterLate) {
    const Widths good = zint_widths(Linear::Ean13, "400638133393", 3);
    const auto with_extra = [&](Widths extra) {
        Widths w(good.begin(), good.end() - 3);
        for (int x : extra) w.push_back(3 * x);
        for (int i = 0; i < 3; ++i) w.push_back(3);
        return w;
    };
    // Extra set C character 7 (bar 1, space 3, bar 1, space 2): accepted.
    EXPECT_EQ(run({with_extra({1, 3, 1, 2})}, ean13).text, "4006381333931");
    // An extra pattern of no set: the row fails.
    EXPECT_EQ(run({with_extra({2, 2, 1, 2})}, ean13).result, -2);
}

TEST(Ean13Decoder, MirroredRowAndShortRowsFail) {
    Widths w = zint_widths(Linear::Ean13, "400638133393", 3);
    std::reverse(w.begin(), w.end());
    EXPECT_EQ(run({w}, ean13).result, -2);
    EXPECT_EQ(run({{3, 3}}, ean13).result, -2);
    EXPECT_EQ(run({{3, 3, 3, 3}}, ean13).result, -2);
}

TEST(Ean13Decoder, TextIsCutToTheBudget) {
    const Widths w = zint_widths(Linear::Ean13, "400638133393", 3);
    const Decoded d = run({w}, ean13, 5);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.text, "4006");
}

// ---------------------------------------------------------------- ITF

TEST(ItfDecoder, EdgeCountsDecideTheLength) {
    const Widths four = zint_widths(Linear::Itf, "1234", 2);
    ASSERT_EQ(four.size(), 27u);  // 28 edges
    EXPECT_EQ(run({four}, itf).text, "1234");
    const Widths cut(four.begin(), four.end() - 1);  // 27 edges
    EXPECT_EQ(run({cut}, itf).result, -2);
    Widths longer = four;
    longer.push_back(6);  // 29 edges
    EXPECT_EQ(run({longer}, itf).result, -2);
    const Widths ten = zint_widths(Linear::Itf, "0123456789", 3);
    EXPECT_EQ(run({cut, ten}, itf).text, "0123456789");
}

TEST(ItfDecoder, StartAndStopPatterns) {
    Widths w = zint_widths(Linear::Itf, "123456", 3);
    Widths wide_start = w;
    wide_start[1] = 9;  // start space wide
    EXPECT_EQ(run({wide_start}, itf).result, -2);
    Widths narrow_stop = w;
    narrow_stop[narrow_stop.size() - 3] = 3;  // stop bar narrow
    EXPECT_EQ(run({narrow_stop}, itf).result, -2);
    std::reverse(w.begin(), w.end());
    EXPECT_EQ(run({w}, itf).result, -2);
}

TEST(ItfDecoder, BudgetOfThreeKeepsTwoDigits) {
    const Decoded d = run({zint_widths(Linear::Itf, "987654", 3)}, itf, 3);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.text, "98");
}

// ---------------------------------------------------------------- Code 39

// Element widths of "*text*" with narrow elements of `narrow` pixels and
// wide ones of `wide` pixels, one narrow gap between characters.
Widths code39_row(const std::string& text, int narrow, int wide) {
    Widths w;
    for (char c : "*" + text + "*") {
        const char* pattern = nullptr;
        for (const auto& e : stripelon::kCode39Table)
            if (e.character == c) pattern = e.pattern;
        if (!w.empty()) w.push_back(narrow);
        for (int i = 0; i < 9; ++i) w.push_back(pattern[i] == '1' ? wide : narrow);
    }
    return w;
}

TEST(Code39Decoder, ReadsLibzintRows) {
    EXPECT_EQ(run({zint_widths(Linear::Code39, "AB", 3)}, code39).text, "AB");
    EXPECT_EQ(run({zint_widths(Linear::Code39, "SCAN-42 $/+%", 2)}, code39).text, "SCAN-42 $/+%");
}

TEST(Code39Decoder, StopLimit) {
    const struct {
        std::string text;
        int extra_pairs;  // narrow bar and space pairs after the stop
        int result;
    } cases[] = {
        {"A", 0, 0},    // 30 edges: stop at edge 20, limit 20
        {"", 0, -2},    // 20 edges: stop at edge 10, limit 13
        {"A", 1, -2},   // 32 edges: limit 21
        {"AB", 3, 0},   // 46 edges: stop at edge 30, limit 30
        {"AB", 4, -2},  // 48 edges: limit 32
    };
    for (const auto& k : cases) {
        Widths w = code39_row(k.text, 3, 6);
        for (int i = 0; i < k.extra_pairs; ++i) {
            w.push_back(30);
            w.push_back(3);
        }
        EXPECT_EQ(run({w}, code39).result, k.result) << k.text << " + " << k.extra_pairs;
    }
}

TEST(Code39Decoder, ElementAboveTheWideLimitFailsTheRow) {
    const struct {
        int narrow, wide;  // element widths in pixels
        int new_width;     // of the first (wide) bar of "A"
        int pels;          // resolution
        int result;
    } cases[] = {
        {3, 6, 13, k300Dpi, 0},                          // narrow limit 4.5 px = 0.38 mm: wide limit 13.5
        {3, 6, 14, k300Dpi, -2}, {1, 3, 9, k300Dpi, 0},  // narrow limit 1.875 px = 0.16 mm: 5.3 x 1.875 = 9.94
        {1, 3, 10, k300Dpi, -2}, {1, 3, 5, 3937, 0},     // at 100 dpi 1.875 px is 0.48 mm: 3 x 1.875 = 5.6
        {1, 3, 6, 3937, -2},
    };
    for (const auto& k : cases) {
        Widths w = code39_row("A", k.narrow, k.wide);
        w[10] = k.new_width;  // "A" = 100001001: its first bar is wide
        auto table = table_from_rows({w});
        char out[16];
        const int got = stripelon::decode_code39(*table, out, 16, k.pels);
        EXPECT_EQ(got, k.result) << k.narrow << ":" << k.wide << " -> " << k.new_width;
    }
}

TEST(Code39Decoder, NoStartCharacterAndUnknownPatterns) {
    Widths w = zint_widths(Linear::Code39, "AB", 3);
    Widths reversed(w.rbegin(), w.rend());
    EXPECT_EQ(run({reversed}, code39).result, -2);
    Widths unknown = w;
    unknown[10] = 3;  // "A" with no wide bar and one wide space: no character
    EXPECT_EQ(run({unknown}, code39).result, -2);
    EXPECT_EQ(run({unknown, w}, code39).text, "AB");
    const Decoded cut = run({zint_widths(Linear::Code39, "SCAN-42", 3)}, code39, 4);
    EXPECT_EQ(cut.text, "SCA");
}

// ---------------------------------------------------------------- Code 128

// Element widths of a value sequence with its check character and the stop.
Widths code128_row(std::vector<int> values, int px, bool add_check = true) {
    if (add_check) {
        int sum = values[0];
        for (std::size_t i = 1; i < values.size(); ++i) sum += static_cast<int>(i) * values[i];
        values.push_back(sum % 103);
    }
    values.push_back(stripelon::kCode128Stop);
    Widths w;
    for (int v : values)
        for (int i = 0; i < 6; ++i) w.push_back(stripelon::kCode128Widths[v][i] * px);
    w.push_back(2 * px);  // the stop's final bar
    return w;
}

TEST(Code128Decoder, ReadsLibzintRows) {
    EXPECT_EQ(run({zint_widths(Linear::Code128, "Hi", 3)}, code128).text, "Hi");
    EXPECT_EQ(run({zint_widths(Linear::Code128, "Scan 42 / 2026", 2)}, code128).text, "Scan 42 / 2026");
    EXPECT_EQ(run({zint_widths(Linear::Code128, "00123456789012", 3)}, code128).text, "00123456789012");
}

TEST(Code128Decoder, CodeSetsShiftsAndFunctionCharacters) {
    const struct {
        std::vector<int> values;
        int result;
        std::string text;
    } cases[] = {
        {{104, 40, 73}, 0, "Hi"},
        {{105, 5}, 0, "05"},
        {{105, 98, 99}, 0, "9899"},         // 96-99 are data in set C
        {{103, 33, 101, 34}, 0, "A\xC2"},   // FNC4 in set A: the next character + 128
        {{104, 65, 100, 66}, 0, "a\xE2"},   // FNC4 in set B: the next character + 128
        {{103, 33, 98, 65, 33}, 0, "AaA"},  // shift A -> B for one character
        {{104, 65, 98, 65, 65},
         0,
         "a\x01"
         "a"},                                          // shift B -> A for one character
        {{103, 98, 98, 65, 65}, 0, "\x01\x01"},         // two shifts: back in A, and A after it
        {{104, 65, 99, 12, 34, 100, 66}, 0, "a1234b"},  // B -> C -> B
        {{105, 12, 101, 65, 33},
         0,
         "12\x01"
         "A"},                    // C -> A
        {{103, 96, 65}, 0, "a"},  // FNC3 selects set B
        {{103, 0, 63, 64, 95}, 0, std::string(" _\0\x1f", 4)},
        {{105, 102, 5}, -2, ""},  // FNC1 as first data character
        {{104, 33, 102}, -2, ""},
    };
    for (const auto& k : cases) {
        auto table = table_from_rows({code128_row(k.values, 3)});
        char out[32] = {};
        ASSERT_EQ(stripelon::decode_code128(*table, out, 32), k.result) << k.values.size();
        if (k.result != 0) continue;
        const std::string text(out, k.text.size());
        EXPECT_EQ(text, k.text);
        EXPECT_EQ(out[k.text.size()], '\0');
    }
}

TEST(Code128Decoder, RowsCompleteOneAnother) {
    const std::vector<int> values = {104, 33, 34, 35, 36};  // "ABCD"
    const Widths good = code128_row(values, 3);
    const auto missing = [&](int k) {
        Widths w = good;
        w[6 * k] = 12;  // the bar of character k too wide for any symbol
        return w;
    };
    EXPECT_EQ(run({missing(2), missing(3)}, code128).text, "ABCD");
    EXPECT_EQ(run({missing(2), missing(2)}, code128).result, -2);
    EXPECT_EQ(run({missing(1), missing(4), missing(2)}, code128).text, "ABCD");
}

// Makes character k of a row unreadable without changing its edge count:
// widths 1 1 1 1 1 6 measure 2 2 2 2, which is no symbol.
void make_unreadable(Widths& row, int k) {
    const int widths[6] = {3, 3, 3, 3, 3, 18};
    for (int i = 0; i < 6; ++i) row[static_cast<std::size_t>(6 * k + i)] = widths[i];
}

// A row that lost characters must not borrow the values a longer row read
// at the same positions: here the short row reads only a value that is the
// check of the long row's first two characters, and a stop; the mixture
// would pass the check as the text "A", which no row holds.
TEST(Code128Decoder, RowsOfOtherLengthsDoNotCompleteOneAnother) {
    const Widths long_row = code128_row({104, 33, 34, 35, 7}, 3, false);  // wrong check: fails alone
    Widths short_row = code128_row({104, 33, (104 + 33) % 103}, 3, false);
    make_unreadable(short_row, 0);
    make_unreadable(short_row, 1);
    EXPECT_EQ(run({long_row, short_row}, code128).result, -2);
    // Rows of the same length still complete one another.
    const Widths good = code128_row({104, 33, 34}, 3);
    Widths first_unread = good, second_unread = good;
    make_unreadable(first_unread, 1);
    make_unreadable(second_unread, 2);
    EXPECT_EQ(run({first_unread, second_unread}, code128).text, "AB");
}

TEST(Code128Decoder, BadCheckStartOrStopFails) {
    auto wrong_check = code128_row({104, 40, 73, 1}, 3, false);
    EXPECT_EQ(run({wrong_check}, code128).result, -2);
    Widths reversed = code128_row({104, 40, 73}, 3);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(run({reversed}, code128).result, -2);
    EXPECT_EQ(run({code128_row({40, 73}, 3)}, code128).result, -2);  // no start character
    EXPECT_EQ(run({{3, 3, 3}}, code128).result, -2);
    const Decoded cut = run({code128_row({104, 40, 73, 1, 2}, 3)}, code128, 3);
    EXPECT_EQ(cut.text, "Hi");
}

TEST(Decoders, UnknownTypeDecodesNothing) {
    auto table = table_from_rows({zint_widths(Linear::Code128, "Hi", 3)});
    char out[8];
    EXPECT_EQ(stripelon::decode_symbology(49, *table, out, 8, k300Dpi), -2);
    EXPECT_EQ(stripelon::decode_symbology(52, *table, out, 8, k300Dpi), 0);
    EXPECT_FALSE(stripelon::known_symbology(54));
}

}  // namespace
