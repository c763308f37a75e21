// ITF-14 in its bearer box: along a scan line the symbol lies between two
// bars far wider than its elements, printed in its ink; the line reader
// then reads only its 14 digits. Hand-made lines of edges and grey around
// one symbol.
#include <gtest/gtest.h>

#include <vector>

#include "lines/bearer_box.h"
#include "lines/scan_line.h"

namespace {

constexpr int kNarrow = 4 * stripelon::kLineSubpixels;  // 4 samples

struct Line {
    std::vector<std::int32_t> edges;
    std::vector<float> grey;
    int first = 0, last = 0;
};

// Edges of: an optional bar of `before_bar` narrow widths, `before_quiet`
// narrow widths of light, the symbol (start, one pair, stop: 17 elements
// of narrow and wide), `after_quiet` of light, an optional bar of
// `after_bar`; the symbol's bars of grey 20, the outer bars of
// `outer_grey`, light 240.
Line line_of(int before_bar, int before_quiet, int after_quiet, int after_bar, float outer_grey = 20) {
    Line l;
    int at = 100 * stripelon::kLineSubpixels;
    const auto push = [&](int w) { l.edges.push_back(at += w); };
    l.edges.push_back(at);
    if (before_bar > 0) {
        push(before_bar * kNarrow);
        push(before_quiet * kNarrow);
    }
    l.first = static_cast<int>(l.edges.size()) - 1;
    const int symbol[] = {1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 2, 1, 1};
    for (int w : symbol) push(w * kNarrow);
    l.last = static_cast<int>(l.edges.size()) - 1;
    if (after_bar > 0) {
        push(after_quiet * kNarrow);
        push(after_bar * kNarrow);
    }
    const int samples = at / stripelon::kLineSubpixels + 100;
    l.grey.assign(static_cast<std::size_t>(samples), 240.0f);
    for (std::size_t k = 0; k + 1 < l.edges.size(); k += 2) {
        const bool outer = static_cast<int>(k) < l.first || static_cast<int>(k) > l.last;
        for (int s = l.edges[k] / stripelon::kLineSubpixels + 1; s <= l.edges[k + 1] / stripelon::kLineSubpixels; ++s)
            l.grey[static_cast<std::size_t>(s)] = outer ? outer_grey : 20.0f;
    }
    return l;
}

TEST(BearerBox, SymbolBetweenTwoWideBarsOfItsInk) {
    const struct {
        const char* what;
        Line line;
        bool boxed;
    } cases[] = {
        {"bearers of 5 narrow widths beyond quiet zones of 12", line_of(5, 12, 12, 5), true},
        {"bearers of 2 narrow widths", line_of(2, 12, 12, 2), true},
        {"a bearer on one side only", line_of(5, 12, 12, 0), false},
        {"bars of one narrow width beside it (other print)", line_of(1, 12, 12, 1), false},
        {"wide bars far beyond the quiet zones", line_of(5, 40, 40, 5), false},
        {"dark beyond 12 narrow widths on both sides", line_of(40, 14, 14, 40), false},
        {"the grey ground a label lies on, on both sides", line_of(5, 14, 14, 5, 110), false},
        {"no bars beside it", line_of(0, 0, 0, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stripelon::inside_bearer_box(c.line.edges, c.line.first, c.line.last, kNarrow, c.line.grey, false),
                  c.boxed)
            << c.what;
    }
    // Read from the line's other end.
    const Line boxed = line_of(5, 12, 12, 5);
    std::vector<std::int32_t> back;
    const auto length = static_cast<std::int32_t>(boxed.grey.size()) * stripelon::kLineSubpixels;
    for (auto k = boxed.edges.size(); k-- > 0;) back.push_back(length - 1 - boxed.edges[k]);
    const int n = static_cast<int>(boxed.edges.size());
    EXPECT_TRUE(stripelon::inside_bearer_box(back, n - 1 - boxed.last, n - 1 - boxed.first, kNarrow, boxed.grey, true));
}

}  // namespace
