// Code 39: characters of nine elements, three of them wide, separated by a
// gap, between two "*" characters. The text between start and stop is
// returned as it stands (no check character, no full-ASCII pairs).
#include <algorithm>

#include "decoders/code39_table.h"
#include "decoders/decoders.h"
#include "decoders/text_sink.h"
#include "scan/measure.h"
#include "scan/quiet_zone.h"
#include "stripelon.h"

namespace stripelon {
namespace {

// The wide limit grows for small modules, where blur widens wide elements
// relative to narrow ones.
float wide_limit(float narrow_limit, int x_pels_per_metre) {
    const float millimetres = narrow_limit * 1000.0f / static_cast<float>(x_pels_per_metre);
    return millimetres < 0.25f ? 5.3f * narrow_limit : 3.0f * narrow_limit;
}

// The narrowest wide element of a character must be this much wider than
// its widest narrow one; otherwise the row fails rather than guess, since
// Code 39 has no check character to catch a wrong guess.
constexpr float kWideOverNarrow = 1.25f;

// Classifies the nine elements from edge j: '0' narrow, '1' wide, or NUL
// in pattern[0] when an element is not positive, beyond the wide limit
// or (when `strict`) narrow and wide lie too close. Bars are widened and spaces narrowed by
// `spread` first: ink spread, blur and the threshold make every bar wider
// or narrower than the spaces by about the same amount.
void classify(const EdgeTable& edges, int row, int j, float wide, float spread, bool strict, char* pattern) {
    const float half = 0.125f * static_cast<float>(edges.edge(row, j + 9) - edges.edge(row, j));
    float widest_narrow = 0.0f;
    float narrowest_wide = 1e9f;
    for (int i = 0; i < 9; ++i) {
        const int w = edges.width(row, j + i);
        const float fw = static_cast<float>(w);
        if (w <= 0 || fw > wide) {
            pattern[0] = '\0';
            return;
        }
        const float corrected = i % 2 == 0 ? fw + spread : fw - spread;
        pattern[i] = corrected < half ? '0' : '1';
        if (pattern[i] == '0') widest_narrow = std::max(widest_narrow, corrected);
        else narrowest_wide = std::min(narrowest_wide, corrected);
    }
    if (strict && narrowest_wide < kWideOverNarrow * widest_narrow) pattern[0] = '\0';
}

// Half the difference between the narrow spaces and the narrow bars of the
// start character "*" (narrow bars are elements 0, 2, 8, narrow spaces 3,
// 5, 7), and its narrow width.
void start_measures(const EdgeTable& edges, int row, float& spread, float& narrow) {
    const float bars = static_cast<float>(edges.width(row, 0) + edges.width(row, 2) + edges.width(row, 8)) / 3.0f;
    const float spaces = static_cast<float>(edges.width(row, 3) + edges.width(row, 5) + edges.width(row, 7)) / 3.0f;
    spread = (spaces - bars) / 2.0f;
    narrow = (bars + spaces) / 2.0f;
}

bool read_row(const EdgeTable& edges, int row, float narrow_limit, float wide, TextSink& text) {
    const int e = edges.count(row);
    const auto wider = [&](int i) { return static_cast<float>(edges.width(row, i)) > narrow_limit; };
    if (!wider(1) || !wider(4) || !wider(6)) return false;

    text.restart();
    const int stop_limit = (2 * e) / 3;
    float spread = 0.0f;
    float narrow = 0.0f;  // the start character's narrow width
    for (int j = 0;;) {
        char pattern[10] = {};
        if (j == 0) {
            // The start character as it stands, then again with the spread
            // it shows, which must leave no element in doubt.
            classify(edges, row, 0, wide, 0.0f, false, pattern);
            if (lookup_code39(pattern) != '*') return false;
            start_measures(edges, row, spread, narrow);
        }
        classify(edges, row, j, wide, spread, true, pattern);
        const char c = lookup_code39(pattern);
        if (c == '\0') return false;
        if (j == 0) {
            if (c != '*') return false;
        } else if (c == '*') {
            // Only a whole symbol counts: a quiet zone before the start
            // character and after the stop character. A "*" misread inside
            // the data is followed by the next character's gap, not by
            // light, and a row that runs into the symbol part-way has bars
            // of the rows beside it in its quiet zone.
            return j >= stop_limit && crosses_whole_symbol(edges, row, j + 9, narrow);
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
    if (x_pels_per_metre <= 0) return STP_NOTHING_DECODED;
    const ModuleEstimate estimate = estimate_module(edges, 9, 0.125f);
    if (estimate.usable_rows == 0) return STP_NOTHING_DECODED;
    const float wide = wide_limit(estimate.value, x_pels_per_metre);
    for (int row = 0; row < edges.retained_rows; ++row)
        if (read_row(edges, row, estimate.value, wide, text)) return STP_OK;
    return STP_NOTHING_DECODED;
}

}  // namespace stripelon
