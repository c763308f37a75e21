#include "lines/ean13_line.h"

#include <cmath>

#include "decoders/ean13_tables.h"

namespace stripelon {
namespace {

// A digit's summed distance from its pattern, in modules, at most this,
// and the next pattern at least this much further away.
constexpr float kMostOff = 2.0f;
constexpr float kClearance = 0.3f;
// A guard's elements at most this far from one module of the digits
// beside them (blur narrows the thin guard bars most).
constexpr float kGuardOff = 0.9f;

float distance(const float* n, const int* pattern) {
    float d = 0.0f;
    for (int i = 0; i < 4; ++i) d += std::fabs(n[i] - static_cast<float>(pattern[i]));
    return d;
}

// The digit of four widths among the given tables (set A then B, or set
// C); `set` receives 0 for the first table, 1 for the second. -1 when no
// pattern is near enough or two are about as near.
int nearest_digit(const int* w, const PatternTable* const* tables, int table_count, int& set, float& unit) {
    const float total = static_cast<float>(w[0] + w[1] + w[2] + w[3]);
    if (!(total > 0)) return -1;
    unit = total / 7.0f;
    float n[4];
    for (int i = 0; i < 4; ++i) n[i] = static_cast<float>(w[i]) / unit;
    float best = 1e9f, second = 1e9f;
    int digit = -1;
    for (int t = 0; t < table_count; ++t) {
        for (int d = 0; d < 10; ++d) {
            const float off = distance(n, tables[t]->entries[d]);
            if (off < best) {
                second = best;
                best = off;
                digit = d;
                set = t;
            } else if (off < second) {
                second = off;
            }
        }
    }
    if (best > kMostOff || second - best < kClearance) return -1;
    return digit;
}

bool guard_fits(const int* w, int n, float unit) {
    for (int i = 0; i < n; ++i)
        if (std::fabs(static_cast<float>(w[i]) / unit - 1.0f) > kGuardOff) return false;
    return true;
}

}  // namespace

bool ean13_starts(const int* w, int count) {
    if (count < 7) return false;
    const PatternTable* left[] = {&kEan13SetA, &kEan13SetB};
    int set = 0;
    float unit = 0.0f;
    return nearest_digit(w + 3, left, 2, set, unit) >= 0 && guard_fits(w, 3, unit);
}

bool read_ean13_widths(const int* w, int count, char* text) {
    if (count < 59) return false;
    const PatternTable* left[] = {&kEan13SetA, &kEan13SetB};
    const PatternTable* right[] = {&kEan13SetC};
    int digits[13];
    int sets[6];
    float units[12];
    for (int p = 0; p < 6; ++p) {
        digits[1 + p] = nearest_digit(w + 3 + 4 * p, left, 2, sets[p], units[p]);
        if (digits[1 + p] < 0) return false;
    }
    for (int p = 0; p < 6; ++p) {
        int set = 0;
        digits[7 + p] = nearest_digit(w + 32 + 4 * p, right, 1, set, units[6 + p]);
        if (digits[7 + p] < 0) return false;
    }
    if (!guard_fits(w, 3, units[0]) || !guard_fits(w + 27, 5, 0.5f * (units[5] + units[6])) ||
        !guard_fits(w + 56, 3, units[11]))
        return false;
    digits[0] = -1;
    for (int d = 0; d < 10; ++d) {
        bool same = true;
        for (int p = 0; p < 6; ++p) same = same && kEan13LeadingDigit.entries[d][p] == sets[p];
        if (same) digits[0] = d;
    }
    if (digits[0] < 0) return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digits[i] * (i % 2 == 1 ? 3 : 1);
    if ((10 - sum % 10) % 10 != digits[12]) return false;
    for (int i = 0; i < 13; ++i) text[i] = static_cast<char>('0' + digits[i]);
    text[13] = '\0';
    return true;
}

}  // namespace stripelon
