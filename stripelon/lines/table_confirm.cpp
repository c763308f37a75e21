#include "lines/table_confirm.h"

#include <cstring>
#include <vector>

#include "lines/text_fit.h"
#include "stripelon.h"

namespace stripelon {
namespace {

constexpr float kPixel = 1.0f;

}  // namespace

bool text_confirmed(int barcode_type, const EdgeTable& edges, const char* text, int shortest_itf) {
    if (barcode_type == STP_CODE128) return true;
    if (barcode_type == STP_ITF && std::strlen(text) < static_cast<std::size_t>(shortest_itf)) return false;
    // Only the symbol's own elements are read of each row.
    const int needed = symbol_elements(barcode_type, text);
    if (needed <= 0) return false;
    std::vector<int> widths(static_cast<std::size_t>(needed));
    int loose = 0;
    // From the middle row outwards: the rows near a symbol's middle cross
    // all of it, so the search mostly ends at once.
    const int rows = edges.retained_rows;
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
        if (barcode_type != STP_EAN13 || fit == TextFit::kTight) return true;
        if (++loose == 2) return true;
    }
    return false;
}

}  // namespace stripelon
