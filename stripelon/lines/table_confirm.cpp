#include "lines/table_confirm.h"

#include <cstring>
#include <vector>

#include "lines/text_fit.h"
#include "stripelon.h"

namespace stripelon {

bool text_confirmed(int barcode_type, const EdgeTable& edges, const char* text, int shortest_itf) {
    if (barcode_type == STP_CODE128) return true;
    if (barcode_type == STP_ITF && std::strlen(text) < static_cast<std::size_t>(shortest_itf)) return false;
    std::vector<int> widths;
    int loose = 0;
    for (int row = 0; row < edges.retained_rows; ++row) {
        const int count = edges.count(row) - 1;
        if (count < 1) continue;
        widths.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            widths[static_cast<std::size_t>(i)] = edges.positions[row][i + 1] - edges.positions[row][i];
        const TextFit fit = text_fit(barcode_type, text, widths.data(), count);
        if (fit == TextFit::kNone) continue;
        if (barcode_type != STP_EAN13 || fit == TextFit::kTight) return true;
        if (++loose == 2) return true;
    }
    return false;
}

}  // namespace stripelon
