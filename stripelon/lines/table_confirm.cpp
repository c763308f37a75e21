#include "lines/table_confirm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "lines/text_fit.h"
#include "stripelon.h"

namespace stripelon {
namespace {

constexpr float kPixel = 1.0f;
constexpr int kRowsForASecond = 4;

// Quiet zones of Interleaved 2 of 5, in narrow widths, as its standard
// asks.
constexpr float kItfQuietNarrows = 10.0f;
constexpr int kItfPairEdges = 10;

// Whether a row that fits an Interleaved 2 of 5 text (its first `needed`
// elements) shows a bar inside the quiet zones: the symbol goes on there,
// and the text is only a part of it. Light that runs into the region's
// edge says nothing against it (the decoder asked for what it needs there).
bool itf_goes_on(const EdgeTable& edges, int row, int needed, const int* widths) {
    const float narrow = static_cast<float>(widths[0] + widths[1] + widths[2] + widths[3]) / 4.0f;
    const float quiet = kItfQuietNarrows * narrow;
    return (!edges.light_before_reaches_edge(row) && static_cast<float>(edges.light_before(row)) < quiet) ||
           (!edges.light_after_reaches_edge(row, needed) && static_cast<float>(edges.light_after(row, needed)) < quiet);
}

// Whether a row of the table crosses a pair or more beyond the `needed`
// elements of a text's symbol: a region cut square across a turned or
// steeply photographed symbol has rows that enter or leave it through its
// top and bottom edges, and such a row can hold the start, some pairs and
// a stop-like end of its own, light on both sides; the rows that cross more
// of it show that the symbol is longer.
bool crosses_more_than(const EdgeTable& edges, int needed) {
    for (int row = 0; row < edges.retained_rows; ++row)
        if (edges.count(row) >= needed + 1 + kItfPairEdges) return true;
    return false;
}

// Quiet zones begin this many narrow widths from the symbol: the first and
// last bars' blur spreads over the paper beside them.
constexpr float kQuietGapNarrows = 2.0f;
constexpr float kCode39QuietNarrows = 10.0f;
constexpr float kRegionDipShare = 0.12f;
constexpr float kSmallestContrast = 20.0f;
constexpr float kEdgeShare = 0.3f;

// Whether the quiet zones of a text that row `row` fits (its first `needed`
// elements) are paper in the region's grey: the light a threshold saw
// there may be bars washed out under a highlight, the rest of a longer
// symbol. Inside the region they reach as far as the row's own light.
bool quiet_in_region_grey(const EdgeTable& edges, int row, int needed, const int* widths, int barcode_type,
                          const RegionGrey& grey, Direction direction) {
    if (grey.profile.empty() || grey.region_columns < 1 || edges.cols < 1) return true;
    // Reading cells per page column: two when the table was read from the
    // region's fine copy.
    const float per_column = edges.cols >= 2 * grey.region_columns ? 2.0f : 1.0f;
    float narrow = 0.0f;
    if (barcode_type == STP_ITF)
        for (int k : {0, 1, 2, 3}) narrow += static_cast<float>(widths[k]) / 4.0f;
    else
        for (int k : {0, 2, 3, 5, 7, 8}) narrow += static_cast<float>(widths[k]) / 6.0f;
    const float quiet = barcode_type == STP_ITF ? kItfQuietNarrows : kCode39QuietNarrows;
    // Cell boundaries in reading direction: the symbol from the boundary
    // after edge 0 to the one after its last edge.
    const float start = static_cast<float>(edges.edge(row, 0)) + 1.0f;
    const float end = static_cast<float>(edges.edge(row, needed)) + 1.0f;
    float before_reach = quiet * narrow, after_reach = quiet * narrow;
    if (!edges.light_before_reaches_edge(row))
        before_reach = std::min(before_reach, static_cast<float>(edges.light_before(row)) - narrow);
    if (!edges.light_after_reaches_edge(row, needed))
        after_reach = std::min(after_reach, static_cast<float>(edges.light_after(row, needed)) - narrow);
    // A reading boundary as a profile position.
    const float cells = static_cast<float>(edges.cols);
    const auto at = [&](float boundary) {
        const float column = direction == Direction::LeftToRight ? boundary : cells - boundary;
        return static_cast<float>(grey.region_column - grey.first_column) + column / per_column;
    };
    const float gap = kQuietGapNarrows * narrow;
    const float spans[2][2] = {{start - before_reach, start - gap}, {end + gap, end + after_reach}};
    // Ink and paper of the symbol itself on the grey row.
    const float a = at(start), b = at(end);
    const int first = std::max(0, static_cast<int>(std::min(a, b)));
    const int last = std::min(static_cast<int>(grey.profile.size()) - 1, static_cast<int>(std::max(a, b)));
    if (last <= first) return true;
    const auto [low, high] = std::minmax_element(grey.profile.begin() + first, grey.profile.begin() + last + 1);
    // A region taller than its symbol (a whole page read as one) may have
    // paper or other print on its middle row, which says nothing of the
    // symbol's quiet zones: the row must change between ink and paper at
    // most of the row's edges, the way the table's row does.
    const float contrast = *high - *low;
    if (contrast < kSmallestContrast) return true;
    const float side = direction == Direction::LeftToRight ? 0.5f * narrow / per_column : -0.5f * narrow / per_column;
    const int n = static_cast<int>(grey.profile.size());
    const auto grey_at = [&](float x) {
        return grey.profile[static_cast<std::size_t>(std::clamp(static_cast<int>(std::lround(x)), 0, n - 1))];
    };
    int agreeing = 0;
    for (int k = 0; k <= needed; ++k) {
        const float x = at(static_cast<float>(edges.edge(row, k)) + 1.0f);
        // Even edges start a bar: darker after them in reading direction.
        const float step = grey_at(x + side) - grey_at(x - side);
        if ((k % 2 == 0 ? -step : step) > kEdgeShare * contrast) ++agreeing;
    }
    if (4 * agreeing < 3 * (needed + 1)) return true;
    for (const auto& span : spans) {
        if (span[1] <= span[0]) continue;
        const float p = at(span[0]), q = at(span[1]);
        if (!quiet_in_grey(grey.profile, std::min(p, q), std::max(p, q), *low, *high, kRegionDipShare)) return false;
    }
    return true;
}

}  // namespace

bool text_confirmed(int barcode_type, const EdgeTable& edges, const char* text, int shortest_itf,
                    const RegionGrey* grey, Direction direction) {
    if (barcode_type == STP_CODE128) return true;
    const int length = static_cast<int>(std::strlen(text));
    if (barcode_type == STP_ITF && length < shortest_itf) return false;
    // Only the symbol's own elements are read of each row.
    const int needed = symbol_elements(barcode_type, text);
    if (needed <= 0) return false;
    std::vector<int> widths(static_cast<std::size_t>(needed));
    int fitting = 0;
    bool itf_confirmed = false;
    const bool grey_check = grey != nullptr && (barcode_type == STP_ITF || barcode_type == STP_CODE39);
    // From the middle row outwards: the rows near a symbol's middle cross
    // all of it, so the search mostly ends at once. Interleaved 2 of 5,
    // which has no check character, is read over every row: each row that
    // shows the symbol must show its quiet zones.
    const int rows = edges.retained_rows;
    if (barcode_type == STP_ITF && crosses_more_than(edges, needed)) return false;
    for (int k = 0; k < rows; ++k) {
        const int row = rows / 2 + (k % 2 == 0 ? k / 2 : -(k / 2 + 1));
        if (row < 0 || row >= rows) continue;
        if (edges.count(row) - 1 < needed) continue;
        for (int i = 0; i < needed; ++i)
            widths[static_cast<std::size_t>(i)] = edges.positions[row][i + 1] - edges.positions[row][i];
        // The rows are whole pixels: every width is a pixel uncertain, save
        // for Code 39, whose characters have no check to catch what that
        // lets through (a "K" of one-pixel modules read as "A").
        const TextFit fit =
            text_fit(barcode_type, text, widths.data(), needed, barcode_type == STP_CODE39 ? 0.0f : kPixel);
        if (fit == TextFit::kNone) continue;
        if (barcode_type == STP_ITF) {
            if (itf_goes_on(edges, row, needed, widths.data())) return false;
            // The grey is one row through the region: the first row that
            // fits places the symbol on it.
            if (!itf_confirmed && grey_check &&
                !quiet_in_region_grey(edges, row, needed, widths.data(), barcode_type, *grey, direction))
                return false;
            itf_confirmed = true;
            continue;
        }
        // EAN-13: one row that fits well, or two that fit. Code 39, which
        // has no check character: two rows, unless the table has fewer than
        // kRowsForASecond (a text that only one row of many shows is that
        // row's misreading: pixel rounding at modules of about a pixel).
        const bool one_suffices = barcode_type == STP_EAN13 ? fit == TextFit::kTight : rows < kRowsForASecond;
        if (one_suffices || ++fitting == 2)
            return !grey_check ||
                   quiet_in_region_grey(edges, row, needed, widths.data(), barcode_type, *grey, direction);
    }
    return itf_confirmed;
}

}  // namespace stripelon
