#include "lines/code39_line.h"

#include <algorithm>

#include "decoders/code39_table.h"
#include "decoders/text_sink.h"

namespace stripelon {
namespace {

// The narrowest wide element at least this many times the widest narrow
// one; quiet zones of this many narrow widths, or this many where the
// light runs into the page's edge.
constexpr float kWideOverNarrow = 1.4f;
constexpr float kQuiet = 5.0f;
constexpr float kQuietAtEdge = 1.0f;

// The character of the nine elements at w, and their mean narrow width;
// NUL when no three elements stand clearly above the rest.
char read_character(const int* w, float& narrow) {
    int order[9];
    for (int i = 0; i < 9; ++i) order[i] = i;
    std::sort(order, order + 9, [&](int a, int b) { return w[a] > w[b]; });
    const float narrowest_wide = static_cast<float>(w[order[2]]);
    const float widest_narrow = static_cast<float>(w[order[3]]);
    if (widest_narrow <= 0 || narrowest_wide < kWideOverNarrow * widest_narrow) return '\0';
    char pattern[10] = "000000000";
    for (int k = 0; k < 3; ++k) pattern[order[k]] = '1';
    float sum = 0.0f;
    for (int k = 3; k < 9; ++k) sum += static_cast<float>(w[order[k]]);
    narrow = sum / 6.0f;
    return lookup_code39(pattern);
}

}  // namespace

char code39_character(const int* w, float& narrow) { return read_character(w, narrow); }

bool code39_starts(const int* w, int count) {
    float narrow = 0.0f;
    return count >= 9 && read_character(w, narrow) == '*';
}

bool read_code39_widths(const int* w, int count, int light_before, bool before_at_edge, int light_after,
                        bool after_at_edge, char* out, int budget) {
    TextSink text(out, budget);
    text.restart();
    float narrow = 0.0f;
    if (count < 9 || read_character(w, narrow) != '*') return false;
    if (static_cast<float>(light_before) < (before_at_edge ? kQuietAtEdge : kQuiet) * narrow) return false;
    for (int at = 10; at + 9 <= count; at += 10) {
        float n = 0.0f;
        const char c = read_character(w + at, n);
        if (c == '\0') return false;
        if (c != '*') {
            text.put(c);
            continue;
        }
        if (at == 10) return false;  // start and stop alone
        const bool last = at + 9 >= count;
        const float behind = static_cast<float>(last ? light_after : w[at + 9]);
        return behind >= (last && after_at_edge ? kQuietAtEdge : kQuiet) * n;
    }
    return false;
}

}  // namespace stripelon
