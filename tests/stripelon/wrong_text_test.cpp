// No wrong text: hand-made edge tables that reproduce how a reading could
// go wrong on a turned or finely printed label (a scan line entering or
// leaving the symbol part-way, rows whose mixture passes a check), and a
// seeded set of turned labels of every symbology through the whole call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoders/code128_table.h"
#include "decoders/decoders.h"
#include "decoders/ean13_tables.h"
#include "edge_rows.h"
#include "scenes.h"
#include "support/label_set.h"

namespace {

using fixtures::Linear;
using stripelon_test::module_runs;
using stripelon_test::scaled;
using stripelon_test::sum_of;
using stripelon_test::table_from_rows;
using stripelon_test::table_from_rows_at;
using stripelon_test::Widths;

constexpr int kLead = 60;
constexpr int k300Dpi = 11811;

Widths zint_widths(Linear type, const std::string& text, int px) {
    const auto m = fixtures::encode_linear(type, text);
    EXPECT_EQ(m.rows, 1) << m.error;
    return scaled(module_runs(m), px);
}

std::string read(const stripelon::EdgeTable& table, int type) {
    char out[64] = {};
    if (stripelon::decode_symbology(type, table, out, sizeof out, k300Dpi) != 0) return "(none)";
    return out;
}

// A scan line that enters a turned ITF symbol through its top edge begins
// inside the data: a bar cut short by the edge and three narrow elements
// look like a start pattern, and with the right count and the stop it
// would give the right-hand digits alone. The rows nearer the middle carry
// bars where that line sees its quiet zone.
TEST(WholeSymbolRows, ItfRowEnteringPartWayIsNeverRead) {
    const Widths full = zint_widths(Linear::Itf, "306975441672627075", 2);
    const std::size_t pair3 = 4 + 30;  // first element of the fourth pair
    Widths entering = {2, 2, 2, 2};
    entering.insert(entering.end(), full.begin() + static_cast<long>(pair3), full.end());
    const int entering_lead = kLead + sum_of(full, 0, pair3) - 8;
    Widths no_stop = full;
    no_stop[no_stop.size() - 3] = 2;  // the full rows' stop bar narrow: they fail

    // The entering row alone, light before it: indistinguishable, read.
    EXPECT_EQ(read(*table_from_rows_at({entering}, {entering_lead}), STP_ITF), "441672627075");
    // Beside rows that cross the whole symbol it is never read ...
    EXPECT_EQ(
        read(*table_from_rows_at({no_stop, no_stop, entering, no_stop}, {kLead, kLead, entering_lead, kLead}), STP_ITF),
        "(none)");
    // ... and the whole rows give the whole number, whatever the order.
    EXPECT_EQ(read(*table_from_rows_at({entering, full, full}, {entering_lead, kLead, kLead}), STP_ITF),
              "306975441672627075");
    // A row whose first bar follows a dark element closely has no quiet zone.
    auto table = table_from_rows({full});
    table->light_starts[0] = static_cast<std::int16_t>(kLead - 6);
    EXPECT_EQ(read(*table, STP_ITF), "(none)");
}

// A scan line leaving a turned Code 39 symbol through its edge ends inside
// the data; with a character there misread as "*" it would give the first
// characters alone.
TEST(WholeSymbolRows, Code39RowCutShortIsNeverRead) {
    const Widths full = zint_widths(Linear::Code39, "ABCDEFGHIJKL", 3);
    Widths cut(full.begin(), full.begin() + 80);                      // start and seven characters, with their gaps
    cut.insert(cut.end(), full.begin(), full.begin() + 9);            // the next one read as "*"
    EXPECT_EQ(read(*table_from_rows({cut}), STP_CODE39), "ABCDEFG");  // alone: light after it
    EXPECT_EQ(read(*table_from_rows({cut, full, full}), STP_CODE39), "ABCDEFGHIJKL");
    // The false stop followed by the rest of the row: no quiet zone after it.
    Widths inside = cut;
    inside.push_back(3);
    inside.insert(inside.end(), full.begin() + 90, full.end());
    EXPECT_EQ(read(*table_from_rows({inside}), STP_CODE39), "(none)");
}

// Element widths of Code 128 values (the check character given), the stop
// and its final bar.
Widths code128_row(std::vector<int> values, int px) {
    values.push_back(stripelon::kCode128Stop);
    Widths w;
    for (int v : values)
        for (int i = 0; i < 6; ++i) w.push_back(stripelon::kCode128Widths[v][i] * px);
    w.push_back(2 * px);
    return w;
}

void make_unreadable(Widths& row, int k) {
    const int widths[6] = {3, 3, 3, 3, 3, 18};  // measures 2 2 2 2: no symbol, 11 modules
    for (int i = 0; i < 6; ++i) row[static_cast<std::size_t>(6 * k + i)] = widths[i];
}

// "ABCD" with check 101. Row A misreads "A" (33) as "H" (40); row B cannot
// read position 1 and misreads "B" (34) as "r" (82): 40 + 2 x 82 = 33 + 2 x
// 34 mod 103, so A's 40 carried into B passes the check as "HrCD". The
// rows disagree at position 2, so nothing is carried between them.
TEST(WholeSymbolRows, Code128MixtureThatPassesTheCheckIsNotRead) {
    const int check = (104 + 33 + 2 * 34 + 3 * 35 + 4 * 36) % 103;
    ASSERT_EQ((104 + 40 + 2 * 82 + 3 * 35 + 4 * 36) % 103, check);
    const Widths a = code128_row({104, 40, 34, 35, 36, check}, 3);
    Widths b = code128_row({104, 33, 82, 35, 36, check}, 3);
    make_unreadable(b, 1);
    EXPECT_EQ(read(*table_from_rows({a, b}), STP_CODE128), "(none)");
    // With a row that reads cleanly the symbol is read as it is.
    EXPECT_EQ(read(*table_from_rows({a, b, code128_row({104, 33, 34, 35, 36, check}, 3)}), STP_CODE128), "ABCD");
}

// A character of Code 128 made of the elements of two neighbours (a row
// that lost an element) is no reading, even when its measures form a value.
TEST(WholeSymbolRows, Code128CharacterOfTheWrongWidthIsUnread) {
    Widths w = code128_row({104, 33, 34, (104 + 33 + 68) % 103}, 3);
    for (int i = 0; i < 6; ++i) w[6 + static_cast<std::size_t>(i)] *= 2;  // "A" 22 modules wide
    EXPECT_EQ(read(*table_from_rows({w}), STP_CODE128), "(none)");
}

Widths ean_digit(const stripelon::PatternTable& set, int digit, int px) {
    Widths w;
    for (int i = 0; i < 4; ++i) w.push_back(set.entries[digit][i] * px);
    return w;
}

void put_digit(Widths& row, int element, const Widths& digit) {
    for (int i = 0; i < 4; ++i) row[static_cast<std::size_t>(element + i)] = digit[static_cast<std::size_t>(i)];
}

// 5901234123457: row A misreads D(2) = 0 as 1 and cannot read the right
// half's fifth digit; row B cannot read D(2), so it stands on A's 1, and
// misreads D(4) = 2 as 1. Together: 5911134123457, check digit valid. The
// rows disagree at D(4): not confirmed.
TEST(WholeSymbolRows, Ean13RowsThatCombineIntoAWrongNumberAreNotRead) {
    const Widths good = zint_widths(Linear::Ean13, "590123412345", 3);
    const int d2 = 3 + 4 * 1;  // left position 1 (set B for leading 5)
    const int d4 = 3 + 4 * 3;  // left position 3 (set A)
    const int r5 = 3 + 24 + 5 + 4 * 4;
    const Widths spoiled = {6, 6, 6, 6};  // 8 modules: no digit
    Widths a = good, b = good;
    put_digit(a, d2, ean_digit(stripelon::kEan13SetB, 1, 3));
    put_digit(a, r5, spoiled);
    put_digit(b, d2, spoiled);
    put_digit(b, d4, ean_digit(stripelon::kEan13SetA, 1, 3));
    EXPECT_EQ(read(*table_from_rows({a, b}), STP_EAN13), "(none)");
    // A single clean row still reads alone, and two damaged rows that agree
    // wherever both read complete one another.
    EXPECT_EQ(read(*table_from_rows({good}), STP_EAN13), "5901234123457");
    Widths c = good;
    put_digit(c, r5, spoiled);
    EXPECT_EQ(read(*table_from_rows({c, b}), STP_EAN13), "(none)");  // b still misreads D(4)
    Widths d = good;
    put_digit(d, d2, spoiled);
    EXPECT_EQ(read(*table_from_rows({c, d}), STP_EAN13), "5901234123457");
}

// Extended characters of Code 128: FNC4 before a character adds 128, two
// FNC4 latch that until the next two, and a single FNC4 inside the latch
// leaves its next character plain.
TEST(WholeSymbolRows, Code128Fnc4AddsOneHundredAndTwentyEight) {
    for (const std::string& text : {std::string("\xF3\xF3\xF3\xF3"
                                                "1234"),
                                    std::string("a\xE9z"), std::string("\xC0\xC1\xC2\xC3\xC4\xC5")}) {
        EXPECT_EQ(read(*table_from_rows({zint_widths(Linear::Code128, text, 3)}), STP_CODE128), text);
    }
    // Code set B: latch, "A", single FNC4 "x", "B", unlatch, "C".
    std::vector<int> values = {104, 100, 100, 33, 100, 88, 34, 100, 100, 35};
    int sum = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) sum += static_cast<int>(i) * values[i];
    values.push_back(sum % 103);
    EXPECT_EQ(read(*table_from_rows({code128_row(values, 3)}), STP_CODE128),
              "\xC1x\xC2"
              "C");
}

// Turned labels of every symbology at 200 and 300 dpi, sharp and degraded,
// through the whole call: a text is either right or not given at all.
TEST(WholeSymbolRows, TurnedLabelsGiveNoWrongText) {
    int right = 0;
    const int labels = 64;
    for (int i = 0; i < labels; ++i) {
        const fixtures::Label label = fixtures::render_label(fixtures::label_spec(7, i));
        auto dib = fixtures::to_dib(label.page, 8);
        const auto out = stripelon_test::decode(dib.get(), 0, 0, 0, 0, 0, stripelon_test::type_code(label.spec.type));
        if (out.result != STP_OK) continue;
        ASSERT_EQ(out.texts.size(), 1u) << i;
        EXPECT_EQ(out.texts[0], label.spec.expected) << "label " << i << " at " << label.spec.angle_deg << " deg";
        right += out.texts[0] == label.spec.expected;
    }
    EXPECT_GE(right, labels * 3 / 4);
}

}  // namespace
