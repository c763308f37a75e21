// Never a wrong text: the rules by which the default entries hold a decoded
// text against the row it came from. Each case is a hand-made row of
// element widths that breaks one rule (and only that one), so it fails as
// soon as that rule goes: a digit read from an element a module off, a
// digit or character of another width than its neighbours (a row that
// lost or gained an element), a Code 39 character lost under a highlight
// (the gap it leaves), an Interleaved 2 of 5 stop that is no stop, and an
// Interleaved 2 of 5 text too short to be more than part of a symbol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edge_rows.h"
#include "lines/table_confirm.h"
#include "lines/text_fit.h"
#include "stripelon.h"

namespace {

using stripelon::TextFit;
using stripelon_test::Widths;

constexpr int kPx = 10;  // pixels per module (narrow width) of the rows

Widths zint_widths(fixtures::Linear type, const std::string& text) {
    const auto m = fixtures::encode_linear(type, text);
    EXPECT_EQ(m.rows, 1) << m.error;
    return stripelon_test::scaled(stripelon_test::module_runs(m), kPx);
}

// Code 39 with narrow 1 and wide 3 (libzint's ratio is 2:1 at its
// default; the rows here use 3:1 so that narrow and wide stand clear).
Widths code39_widths(const std::string& text) {
    Widths w = zint_widths(fixtures::Linear::Code39, text);
    for (int& x : w) x = x == 2 * kPx ? 3 * kPx : x;
    return w;
}

// The element widths with element i widened by `by` pixels and element
// i + 1 narrowed by as much (the character keeps its width).
Widths shifted(Widths w, std::size_t i, int by) {
    w[i] += by;
    w[i + 1] -= by;
    return w;
}

Widths stretched(Widths w, std::size_t from, std::size_t to, double factor) {
    for (std::size_t i = from; i < to; ++i) w[i] = static_cast<int>(w[i] * factor + 0.5);
    return w;
}

// "MEL.94987" with its first "9" (character 5 of the row, elements 50 to
// 59 with its gap) washed out: its bars become light, so the gap before
// "4" spans the lost character.
Widths lost_character() {
    Widths w = code39_widths("MEL.94987");
    Widths out(w.begin(), w.begin() + 49);
    int gap = 0;
    for (std::size_t i = 49; i < 60; ++i) gap += w[i];
    out.push_back(gap);
    out.insert(out.end(), w.begin() + 60, w.end());
    return out;
}

TEST(TextFit, EachRuleRejectsTheRowThatBreaksIt) {
    const Widths ean = zint_widths(fixtures::Linear::Ean13, "590123412345");
    const Widths code39 = code39_widths("MEL.94987");
    const Widths itf = zint_widths(fixtures::Linear::Itf, "070836");
    // Edges found in noise in front of the symbol: a "start pattern" of a
    // third of the narrow width, then a pair "66" (bars and spaces 01100)
    // before the symbol's own first pair.
    Widths noise_start = {3, 5, 3, 3};
    for (int wide : {0, 0, 1, 1, 1, 1, 0, 0, 0, 0}) noise_start.push_back(wide != 0 ? 2 * kPx : kPx);
    noise_start.insert(noise_start.end(), itf.begin() + 4, itf.end());
    Widths narrow_stop = itf;
    narrow_stop[narrow_stop.size() - 3] = kPx;  // the stop's wide bar printed narrow
    const struct {
        const char* what;
        int type;
        const char* text;
        Widths widths;
        TextFit expected;
    } cases[] = {
        {"EAN-13 as printed", STP_EAN13, "5901234123457", ean, TextFit::kTight},
        {"EAN-13, one element 0.4 module off", STP_EAN13, "5901234123457", shifted(ean, 10, 4), TextFit::kLoose},
        {"EAN-13 read from an element a module off", STP_EAN13, "5901234123457", shifted(ean, 10, 10), TextFit::kNone},
        {"EAN-13, another text than the row's", STP_EAN13, "5901234123464", ean, TextFit::kNone},
        {"EAN-13, a digit 30 % wider than its neighbours", STP_EAN13, "5901234123457", stretched(ean, 11, 15, 1.3),
         TextFit::kNone},
        {"Code 39 as printed", STP_CODE39, "MEL.94987", code39, TextFit::kTight},
        {"Code 39 with a character lost under a highlight", STP_CODE39, "MEL.4987", lost_character(), TextFit::kNone},
        {"Code 39, a character 60 % wider than its neighbours", STP_CODE39, "MEL.94987", stretched(code39, 30, 39, 1.6),
         TextFit::kNone},
        // Rows measured along scan lines across Code 39 under a specular
        // stripe: the "-" of "GLOSS-39" with its second wide bar washed to
        // 9 pixels between spaces of 35 and 27, read as "+"; the "1" of
        // ".+-1JM8ZG" with its last wide bar washed into the gap after it
        // (36 pixels among gaps of 15), read as "3".
        {"Code 39 with a wide bar washed thin",
         STP_CODE39,
         "GLOSS+39",
         {18, 30, 17, 17, 30, 18, 30, 18, 15, 16, 16, 16, 16, 15, 19, 30, 31, 19, 29, 19, 13, 18, 30, 18, 15,
          15, 18, 31, 31, 18, 30, 18, 14, 18, 30, 17, 18, 29, 18, 15, 16, 16, 31, 18, 14, 19, 30, 31, 18, 15,
          15, 18, 30, 18, 14, 18, 31, 31, 18, 15, 17, 30, 18, 17, 13, 35, 9,  27, 20, 24, 28, 19, 31, 31, 19,
          14, 16, 16, 16, 16, 15, 18, 31, 31, 17, 17, 30, 18, 15, 15, 19, 29, 17, 17, 30, 19, 29, 17, 18},
         TextFit::kNone},
        {"Code 39 with a bar washed into the gap after it",
         STP_CODE39,
         ".+-3JM8ZG",
         {16, 31, 15, 16, 38, 16, 31, 16, 15, 15, 39, 31, 16, 15, 16, 22, 31, 16, 16, 15, 16, 38,
          15, 16, 16, 31, 15, 39, 15, 16, 15, 39, 15, 16, 15, 16, 31, 23, 31, 15, 31, 16, 23, 31,
          15, 16, 16, 16, 16, 36, 16, 16, 15, 16, 38, 32, 30, 16, 15, 23, 31, 16, 31, 15, 23, 16,
          15, 32, 15, 15, 39, 15, 16, 31, 16, 22, 31, 16, 16, 15, 16, 38, 31, 16, 31, 15, 23, 15,
          16, 15, 17, 15, 15, 23, 16, 31, 31, 15, 39, 15, 16, 31, 23, 15, 31, 16, 31, 15, 23},
         TextFit::kNone},
        {"Interleaved 2 of 5 as printed", STP_ITF, "070836", itf, TextFit::kTight},
        {"Interleaved 2 of 5 whose stop bar is narrow", STP_ITF, "070836", narrow_stop, TextFit::kNone},
        {"Interleaved 2 of 5 started from edges in noise", STP_ITF, "66070836", noise_start, TextFit::kNone},
        {"Code 128 is not drawn again", STP_CODE128, "ABC", ean, TextFit::kNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stripelon::text_fit(c.type, c.text, c.widths.data(), static_cast<int>(c.widths.size())), c.expected)
            << c.what;
    }
}

// The row with light of `light` pixels and a bar of two narrow widths
// after its last element: more of the symbol beyond what was read.
Widths followed(Widths w, int light) {
    w.push_back(light);
    w.push_back(2 * kPx);
    return w;
}

// The region decoders' texts in the default entries: EAN-13 on two rows
// that fit loosely or one that fits well; Interleaved 2 of 5 only from 6
// digits on, even when the row fits, and not when any row that shows it
// has a bar inside its quiet zones (10 narrow widths) -- a highlight washed
// the middle of that row's symbol out at the decoder's threshold, and the
// pairs before it look whole -- or when another row crosses more than a
// pair beyond it (rows entering and leaving a turned symbol); Code 39,
// which has no check character either, on two rows of a table of several.
TEST(TextFit, RegionTextsNeedTheirRows) {
    const Widths ean = zint_widths(fixtures::Linear::Ean13, "590123412345");
    const Widths loose = shifted(ean, 10, 4);
    const Widths four = zint_widths(fixtures::Linear::Itf, "0708");
    const Widths six = zint_widths(fixtures::Linear::Itf, "070836");
    const Widths eight = zint_widths(fixtures::Linear::Itf, "99887766");
    const Widths other_six = zint_widths(fixtures::Linear::Itf, "998877");
    const Widths code39 = code39_widths("MEL.94987");
    const Widths lost = lost_character();
    const struct {
        const char* what;
        int type;
        const char* text;
        std::vector<Widths> rows;
        bool confirmed;
    } cases[] = {
        {"one row that fits well", STP_EAN13, "5901234123457", {ean}, true},
        {"one row that fits loosely", STP_EAN13, "5901234123457", {loose}, false},
        {"two rows that fit loosely", STP_EAN13, "5901234123457", {loose, loose}, true},
        {"four digits", STP_ITF, "0708", {four}, false},
        {"six digits", STP_ITF, "070836", {six}, true},
        {"six digits, another row with a bar 6 narrow widths on",
         STP_ITF,
         "070836",
         {six, followed(six, 6 * kPx)},
         false},
        {"six digits, another row with a bar 12 narrow widths on",
         STP_ITF,
         "070836",
         {six, followed(six, 12 * kPx)},
         true},
        {"six digits beside a row that crosses a pair more", STP_ITF, "070836", {six, eight}, false},
        {"six digits beside a row of as many elements", STP_ITF, "070836", {six, other_six}, true},
        {"Code 39 on its only row", STP_CODE39, "MEL.94987", {code39}, true},
        {"Code 39 on one row of four", STP_CODE39, "MEL.94987", {code39, lost, lost, lost}, false},
        {"Code 39 on two rows of four", STP_CODE39, "MEL.94987", {lost, code39, code39, lost}, true},
        {"Code 128 as read", STP_CODE128, "ABC", {ean}, true},
    };
    for (const auto& c : cases) {
        const auto table = stripelon_test::table_from_rows(c.rows);
        EXPECT_EQ(stripelon::text_confirmed(c.type, *table, c.text), c.confirmed) << c.what;
    }
}

}  // namespace
