// Characters joined by position across the edge forms of one scan line:
// hand-made forms that each lose a different character (as a highlight
// breaks one threshold and the plain print another) join into the whole
// symbol; a character that no form reads, or that two forms read
// differently, joins nothing, so no character is dropped or made up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "decoders/code128_table.h"
#include "edge_rows.h"
#include "lines/code128_line.h"
#include "lines/code39_line.h"
#include "lines/merged_line.h"
#include "stripelon.h"

namespace {

using stripelon::LineEdges;
using stripelon_test::Widths;

constexpr int kUnit = 12;   // sub-pixel units per module
constexpr int kLead = 400;  // light before the first bar

LineEdges edges_of(const Widths& w) {
    LineEdges e;
    int at = kLead;
    e.edges.push_back(at);
    for (int x : w) e.edges.push_back(at += x);
    e.length = at + kLead;
    return e;
}

Widths code128_widths(const std::vector<int>& data) {
    std::vector<int> values = {stripelon::kCode128StartB};
    values.insert(values.end(), data.begin(), data.end());
    int sum = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) sum += static_cast<int>(i) * values[i];
    values.push_back(sum % 103);
    values.push_back(stripelon::kCode128Stop);
    Widths w;
    for (int v : values)
        for (int i = 0; i < 6; ++i) w.push_back(stripelon::kCode128Widths[v][i] * kUnit);
    w.push_back(2 * kUnit);
    return w;
}

// Character k (0 the start) of a Code 128 row given the widths of another
// value, or made unreadable (measures 2 2 2 2 in 11 modules: no value).
Widths code128_with(Widths w, int k, int value) {
    for (int i = 0; i < 6; ++i)
        w[static_cast<std::size_t>(6 * k + i)] =
            value < 0 ? (i < 5 ? 1 : 6) * kUnit : stripelon::kCode128Widths[value][i] * kUnit;
    return w;
}

std::string code128_text(const LineEdges& e) {
    Widths w;
    for (std::size_t k = 0; k + 1 < e.edges.size(); ++k) w.push_back(e.edges[k + 1] - e.edges[k]);
    auto table = std::make_unique<stripelon::EdgeTable>();
    char out[64] = {};
    if (w.empty()) return "(none)";
    const int n = stripelon::read_code128_widths(w.data(), static_cast<int>(w.size()), e.length - e.edges.back(), false,
                                                 *table, out, sizeof out);
    return n > 0 ? out : "(none)";
}

std::string merged_code128(const std::vector<Widths>& forms) {
    std::vector<LineEdges> edges;
    for (const Widths& w : forms) edges.push_back(edges_of(w));
    std::vector<const LineEdges*> given;
    for (const LineEdges& e : edges) given.push_back(&e);
    LineEdges out;
    if (!stripelon::merge_by_position(STP_CODE128, given, out)) return "(none)";
    return code128_text(out);
}

TEST(MergedLine, Code128CharactersJoinAcrossForms) {
    // "ABCD": A 33, B 34, C 35, D 36; characters 1..4 after the start.
    const Widths whole = code128_widths({33, 34, 35, 36});
    const struct {
        const char* what;
        std::vector<Widths> forms;
        const char* expected;
    } cases[] = {
        {"B lost in one form, D in the other", {code128_with(whole, 2, -1), code128_with(whole, 4, -1)}, "ABCD"},
        {"B lost in both forms",
         {code128_with(whole, 2, -1), code128_with(code128_with(whole, 2, -1), 4, -1)},
         "(none)"},
        {"C read as X (56) in one form and lost in the other",
         {code128_with(code128_with(whole, 3, 56), 1, -1), code128_with(whole, 3, -1)},
         "(none)"},
        {"C read as C in one form and as X in the other",
         {code128_with(code128_with(whole, 1, -1), 3, 56), code128_with(whole, 4, -1)},
         "(none)"},
        {"one form alone", {code128_with(whole, 2, -1)}, "(none)"},
    };
    for (const auto& c : cases) EXPECT_EQ(merged_code128(c.forms), c.expected) << c.what;
}

// Code 39 as libzint draws it (narrow 1, wide 2 modules, gaps of 1).
Widths code39_widths(const std::string& text) {
    const auto m = fixtures::encode_linear(fixtures::Linear::Code39, text);
    return stripelon_test::scaled(stripelon_test::module_runs(m), kUnit);
}

// Character k (0 the start) washed out: its nine elements of one width.
Widths code39_washed(Widths w, int k) {
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += w[static_cast<std::size_t>(10 * k + i)];
    for (int i = 0; i < 9; ++i) w[static_cast<std::size_t>(10 * k + i)] = sum / 9;
    return w;
}

std::string merged_code39(const std::vector<Widths>& forms) {
    std::vector<LineEdges> edges;
    for (const Widths& w : forms) edges.push_back(edges_of(w));
    std::vector<const LineEdges*> given;
    for (const LineEdges& e : edges) given.push_back(&e);
    LineEdges out;
    if (!stripelon::merge_by_position(STP_CODE39, given, out)) return "(none)";
    Widths w;
    for (std::size_t k = 0; k + 1 < out.edges.size(); ++k) w.push_back(out.edges[k + 1] - out.edges[k]);
    char text[64] = {};
    if (!stripelon::read_code39_widths(w.data(), static_cast<int>(w.size()), out.edges.front(), false,
                                       out.length - out.edges.back(), false, text, sizeof text))
        return "(none)";
    return text;
}

TEST(MergedLine, Code39CharactersJoinAcrossForms) {
    const Widths whole = code39_widths("MEL.94987");
    const struct {
        const char* what;
        std::vector<Widths> forms;
        const char* expected;
    } cases[] = {
        {"the first 9 washed in one form, L in the other",
         {code39_washed(whole, 5), code39_washed(whole, 3)},
         "MEL.94987"},
        // The 4 after the lost 9 lies a character and two gaps on: never
        // joined to the full stop, so "MEL.4987" cannot read.
        {"the first 9 washed in both forms",
         {code39_washed(whole, 5), code39_washed(code39_washed(whole, 5), 3)},
         "(none)"},
    };
    for (const auto& c : cases) EXPECT_EQ(merged_code39(c.forms), c.expected) << c.what;
}

}  // namespace
