#include "lines/table_confirm.h"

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

}  // namespace

bool text_confirmed(int barcode_type, const EdgeTable& edges, const char* text, int shortest_itf) {
    if (barcode_type == STP_CODE128) return true;
    const int length = static_cast<int>(std::strlen(text));
    if (barcode_type == STP_ITF && length < shortest_itf) return false;
    // Only the symbol's own elements are read of each row.
    const int needed = symbol_elements(barcode_type, text);
    if (needed <= 0) return false;
    std::vector<int> widths(static_cast<std::size_t>(needed));
    int fitting = 0;
    bool itf_confirmed = false;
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
            itf_confirmed = true;
            continue;
        }
        // EAN-13: one row that fits well, or two that fit. Code 39, which
        // has no check character: two rows, unless the table has fewer than
        // kRowsForASecond (a text that only one row of many shows is that
        // row's misreading: pixel rounding at modules of about a pixel).
        const bool one_suffices = barcode_type == STP_EAN13 ? fit == TextFit::kTight : rows < kRowsForASecond;
        if (one_suffices || ++fitting == 2) return true;
    }
    return itf_confirmed;
}

}  // namespace stripelon
