#include "lines/code128_line.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "decoders/code128_table.h"
#include "decoders/decoders.h"

namespace stripelon {
namespace {

// A character's four measures may lie this far in all (in modules) from
// the nearest value's, and the next value must lie this much further.
constexpr float kMostOff = 1.4f;
constexpr float kClearance = 0.5f;
// Neighbouring characters' widths may differ by this share.
constexpr float kWidthStep = 0.25f;
// The stop's final bar (2 modules) within these modules, and the quiet
// zone behind it at least this many of the stop's modules.
constexpr float kFinalBarLow = 1.0f, kFinalBarHigh = 3.2f;
constexpr float kQuietModules = 5.0f;
// Pixels per module of the ideal row.
constexpr int kIdealModule = 8;
constexpr int kIdealQuiet = 12;

// Only values from..to are tried (the start character: 103..105).
int nearest_value(const int* w, float& width, int from = 0, int to = kCode128Values - 1) {
    const int total = w[0] + w[1] + w[2] + w[3] + w[4] + w[5];
    if (total <= 0) return -1;
    width = static_cast<float>(total);
    const float unit = width / 11.0f;
    float e[4];
    for (int i = 0; i < 4; ++i) e[i] = static_cast<float>(w[i] + w[i + 1]) / unit;
    float best = 1e9f, second = 1e9f;
    int value = -1;
    for (int v = from; v <= to; ++v) {
        const std::uint8_t* p = kCode128Widths[v];
        float off = 0.0f;
        for (int i = 0; i < 4; ++i) off += std::fabs(e[i] - static_cast<float>(p[i] + p[i + 1]));
        if (off < best) {
            second = best;
            best = off;
            value = v;
        } else if (off < second) {
            second = off;
        }
    }
    if (best > kMostOff || second - best < kClearance) return -1;
    return value;
}

}  // namespace

int code128_value(const int* w, float& width) { return nearest_value(w, width); }

bool code128_starts(const int* w, int count) {
    float width = 0.0f;
    return count >= 7 && nearest_value(w, width, kCode128StartA, kCode128StartC) >= 0;
}

int read_code128_widths(const int* w, int count, int light_after, bool at_edge, EdgeTable& table, char* out,
                        int budget) {
    std::vector<int> values;
    float previous = 0.0f;
    int at = 0;
    for (;;) {
        if (at + 7 > count) return 0;
        float width = 0.0f;
        const int v =
            values.empty() ? nearest_value(w, width, kCode128StartA, kCode128StartC) : nearest_value(w + at, width);
        if (v < 0) return 0;
        if (previous > 0.0f && std::fabs(width - previous) > kWidthStep * std::max(width, previous)) return 0;
        previous = width;
        if (values.empty() && (v < kCode128StartA || v > kCode128StartC)) return 0;
        if (!values.empty() && v >= kCode128StartA && v <= kCode128StartC) return 0;
        values.push_back(v);
        if (v == kCode128Stop) break;
        at += 6;
    }
    // The stop's final bar, then light.
    const float unit = previous / 11.0f;
    const float final_bar = static_cast<float>(w[at + 6]) / unit;
    if (final_bar < kFinalBarLow || final_bar > kFinalBarHigh) return 0;
    const bool last = at + 7 >= count;
    const int behind = last ? light_after : w[at + 7];
    if (static_cast<float>(behind) < (last && at_edge ? 1.0f : kQuietModules) * unit) return 0;
    const int n = static_cast<int>(values.size());
    if (n < 4) return 0;
    int sum = values[0];
    for (int i = 1; i <= n - 3; ++i) sum += i * values[static_cast<std::size_t>(i)];
    if (sum % 103 != values[static_cast<std::size_t>(n - 2)]) return 0;

    // The ideal row: every value's module widths, the final bar, quiet
    // zones on both sides.
    const int edges = 6 * n + 2;
    if (edges > kMaxRegionCols) return 0;
    int position = kIdealQuiet * kIdealModule;
    int k = 0;
    table.positions[0][k++] = static_cast<std::int16_t>(position);
    for (int c = 0; c < n; ++c) {
        for (int i = 0; i < 6; ++i) {
            position += kCode128Widths[values[static_cast<std::size_t>(c)]][i] * kIdealModule;
            if (position > 32000) return 0;
            table.positions[0][k++] = static_cast<std::int16_t>(position);
        }
    }
    position += 2 * kIdealModule;
    table.positions[0][k++] = static_cast<std::int16_t>(position);
    table.counts[0] = k;
    table.light_starts[0] = 0;
    table.retained_rows = 1;
    table.cols = position + kIdealQuiet * kIdealModule;
    if (table.cols > 32767) return 0;
    if (decode_code128(table, out, budget, true) != 0) return 0;
    return at + 7;
}

}  // namespace stripelon
