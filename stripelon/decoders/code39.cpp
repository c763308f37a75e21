// Code 39: characters of nine elements, three of them wide, separated by a
// gap, between two "*" characters. The text between start and stop is
// returned as it stands (no check character, no full-ASCII pairs).
#include "decoders/code39_table.h"
#include "decoders/decoders.h"
#include "decoders/text_sink.h"
#include "scan/measure.h"

namespace stripelon {
namespace {

// The wide limit grows for small modules, where blur widens wide elements
// relative to narrow ones.
float wide_limit(float narrow_limit, int x_pels_per_metre) {
    const float millimetres = narrow_limit * 1000.0f / static_cast<float>(x_pels_per_metre);
    return millimetres < 0.25f ? 5.3f * narrow_limit : 3.0f * narrow_limit;
}

bool read_row(const EdgeTable& edges, int row, float narrow_limit, float wide, TextSink& text) {
    const int e = edges.count(row);
    const auto wider = [&](int i) { return static_cast<float>(edges.width(row, i)) > narrow_limit; };
    if (!wider(1) || !wider(4) || !wider(6)) return false;

    text.restart();
    const int stop_limit = (2 * e) / 3;
    for (int j = 0;;) {
        const float half = 0.125f * static_cast<float>(edges.edge(row, j + 9) - edges.edge(row, j));
        char pattern[9];
        for (int i = 0; i < 9; ++i) {
            const int w = edges.width(row, j + i);
            const float fw = static_cast<float>(w);
            if (w <= 0 || fw > wide) return false;
            pattern[i] = fw < half ? '0' : '1';
        }
        const char c = lookup_code39(pattern);
        if (c == '\0') return false;
        if (j == 0) {
            if (c != '*') return false;
        } else if (c == '*') {
            return j >= stop_limit;
        } else {
            text.put(c);
        }
        j += 10;
        if (j >= e) return false;
    }
}

}  // namespace

int decode_code39(const EdgeTable& edges, char* out, int budget, int x_pels_per_metre) {
    TextSink text(out, budget);
    text.restart();
    if (x_pels_per_metre <= 0) return -2;
    const ModuleEstimate estimate = estimate_module(edges, 9, 0.125f);
    if (estimate.usable_rows == 0) return -2;
    const float wide = wide_limit(estimate.value, x_pels_per_metre);
    for (int row = 0; row < edges.retained_rows; ++row)
        if (read_row(edges, row, estimate.value, wide, text)) return 0;
    return -2;
}

}  // namespace stripelon
