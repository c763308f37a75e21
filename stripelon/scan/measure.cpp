#include "scan/measure.h"

#include <cmath>

namespace stripelon {

ModuleEstimate estimate_module(const EdgeTable& edges, int n, float factor) {
    ModuleEstimate result;
    long long total = 0;
    for (int r = 0; r < edges.retained_rows; ++r) {
        if (edges.count(r) < n) continue;
        bool positive = true;
        for (int i = 0; i < n && positive; ++i) positive = edges.width(r, i) > 0;
        if (!positive) continue;
        total += edges.edge(r, n) - edges.edge(r, 0);
        ++result.usable_rows;
    }
    if (result.usable_rows > 0)
        result.value = factor * (static_cast<float>(total) / static_cast<float>(result.usable_rows));
    return result;
}

void quantize_widths(const EdgeTable& edges, int count, int row, int first, float half, float module, int* out) {
    for (int i = 0; i < count; ++i) {
        const float w = static_cast<float>(edges.width(row, first + i)) / module;
        const float whole = std::floor(w);
        // Guard the conversion: a zero module gives infinities.
        int q = std::isfinite(whole) && whole > -1e6f && whole < 1e6f ? static_cast<int>(whole)
                : whole > 0                                           ? 1000000
                                                                      : 0;
        if (w - whole > half) ++q;
        out[i] = q < 1 ? 1 : q;
    }
}

int match_widths(const PatternTable& table, const int* values) {
    for (int e = 0; e < 10; ++e) {
        bool same = true;
        for (int k = 0; k < table.used && same; ++k) same = table.entries[e][k] == values[k];
        if (same) return e;
    }
    return -1;
}

}  // namespace stripelon
