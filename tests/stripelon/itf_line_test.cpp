// Interleaved 2 of 5 along a scan line, each pair at its own width: a
// label photographed at a steep angle shrinks the module from one end of
// the symbol to the other, which the region decoder (one narrow width for
// the row, quiet zones in it) cannot follow. Hand-made rows of widths.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "decoders/decoders.h"
#include "edge_rows.h"
#include "lines/itf_line.h"

namespace {

using stripelon_test::Widths;

constexpr int kPx = 40;  // the first narrow width, in sub-pixel units

// "12345678" with its elements shrunk by `ratio` from each pair to the
// next (the start as the first pair, the stop as the last).
Widths shrinking(double ratio) {
    const auto m = fixtures::encode_linear(fixtures::Linear::Itf, "12345678");
    const Widths modules = stripelon_test::module_runs(m);
    Widths w;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const int pair = i < 4 ? 0 : std::min<int>(static_cast<int>(i - 4) / 10, 3);
        w.push_back(static_cast<int>(std::lround(modules[i] * kPx * std::pow(ratio, pair))));
    }
    return w;
}

std::string read_line(const Widths& w, int light_before, int light_after) {
    char out[32] = {};
    if (!stripelon::read_itf_widths(w.data(), static_cast<int>(w.size()), light_before, light_after, out, sizeof out))
        return "(none)";
    return out;
}

TEST(ItfLine, EachPairAtItsOwnWidth) {
    const Widths steep = shrinking(0.7);  // the last pair a third of the first's width
    const int last_narrow = static_cast<int>(std::lround(kPx * std::pow(0.7, 3)));
    const struct {
        const char* what;
        Widths widths;
        int before, after;
        const char* expected;
    } cases[] = {
        {"flat", shrinking(1.0), 10 * kPx, 10 * kPx, "12345678"},
        {"shrinking by 0.7 a pair, quiet zones of 10 local narrow widths", steep, 10 * kPx, 10 * last_narrow,
         "12345678"},
        {"shrinking, 9 narrow widths of the start before it", steep, 9 * kPx, 10 * last_narrow, "(none)"},
        {"shrinking, 9 narrow widths of the stop after it", steep, 10 * kPx, 9 * last_narrow, "(none)"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_line(c.widths, c.before, c.after), c.expected) << c.what;
    // The region decoder, one narrow width for the whole row, does not read
    // the steep row (its stop's quiet zone is under 7 of the start's).
    auto table = stripelon_test::table_from_rows(
        {steep}, 10 * kPx, 10 * kPx + 10 * last_narrow + stripelon_test::sum_of(steep, 0, steep.size()));
    char out[32] = {};
    EXPECT_NE(stripelon::decode_itf(*table, out, sizeof out), 0);
}

}  // namespace
