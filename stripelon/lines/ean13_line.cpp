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

// Add-on guard (bar 1, space 1, bar 2 modules), separator (space 1, bar
// 1), the light before it (7 to 12 modules printed; blur and a close crop
// move that) and after it, and how far its elements may stray.
constexpr float kAddonGapLow = 4.0f, kAddonGapHigh = 16.0f, kAddonAfter = 3.0f;
constexpr float kAddonElementOff = 0.6f;
// Sets A (0) and B (1) of the five digits of a 5-digit add-on, by its
// check (3 x the odd digits + 9 x the even ones, modulo 10).
constexpr int kFiveDigitSets[10][5] = {{1, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 0, 1, 0}, {1, 0, 0, 0, 1},
                                       {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 1, 1}, {0, 1, 0, 1, 0},
                                       {0, 1, 0, 0, 1}, {0, 0, 1, 0, 1}};

bool element_fits(int width, float modules, float module) {
    return std::fabs(static_cast<float>(width) / module - modules) <= kAddonElementOff;
}

int read_addon_of(const int* w, int count, float module, int n, char* out) {
    const int elements = 1 + 3 + 4 * n + 2 * (n - 1);
    if (count < elements) return 0;
    const float gap = static_cast<float>(w[0]) / module;
    if (gap < kAddonGapLow || gap > kAddonGapHigh) return 0;
    if (!element_fits(w[1], 1, module) || !element_fits(w[2], 1, module) || !element_fits(w[3], 2, module)) return 0;
    const PatternTable* left[] = {&kEan13SetA, &kEan13SetB};
    int digits[5], sets[5];
    int at = 4;
    for (int k = 0; k < n; ++k) {
        float unit = 0.0f;
        digits[k] = nearest_digit(w + at, left, 2, sets[k], unit);
        if (digits[k] < 0) return 0;
        at += 4;
        if (k + 1 < n) {
            if (!element_fits(w[at], 1, module) || !element_fits(w[at + 1], 1, module)) return 0;
            at += 2;
        }
    }
    if (at < count && static_cast<float>(w[at]) < kAddonAfter * module) return 0;
    if (n == 2) {
        const int value = 10 * digits[0] + digits[1];
        if (sets[0] != (value % 4 >= 2 ? 1 : 0) || sets[1] != value % 2) return 0;
    } else {
        const int check = (3 * (digits[0] + digits[2] + digits[4]) + 9 * (digits[1] + digits[3])) % 10;
        for (int k = 0; k < 5; ++k)
            if (sets[k] != kFiveDigitSets[check][k]) return 0;
    }
    for (int k = 0; k < n; ++k) out[k] = static_cast<char>('0' + digits[k]);
    out[n] = '\0';
    return n;
}

}  // namespace

int read_ean_addon(const int* w, int count, float module, char* digits) {
    if (!(module > 0.0f)) return 0;
    const int five = read_addon_of(w, count, module, 5, digits);
    return five != 0 ? five : read_addon_of(w, count, module, 2, digits);
}

bool ean13_starts(const int* w, int count) {
    if (count < 7) return false;
    const PatternTable* left[] = {&kEan13SetA, &kEan13SetB};
    int set = 0;
    float unit = 0.0f;
    return nearest_digit(w + 3, left, 2, set, unit) >= 0 && guard_fits(w, 3, unit);
}

bool read_ean13_left(const int* w, int count, Ean13Half& half) {
    if (count < 32) return false;
    const PatternTable* left[] = {&kEan13SetA, &kEan13SetB};
    float units[6];
    for (int p = 0; p < 6; ++p) {
        half.digits[p] = nearest_digit(w + 3 + 4 * p, left, 2, half.sets[p], units[p]);
        if (half.digits[p] < 0) return false;
    }
    return guard_fits(w, 3, units[0]) && guard_fits(w + 27, 5, units[5]);
}

bool read_ean13_right(const int* w, int count, Ean13Half& half) {
    if (count < 32) return false;
    const PatternTable* right[] = {&kEan13SetC};
    float units[6];
    // The end guard and the last digit first: most light after bars on a
    // page is no symbol's end.
    int last_set = 0;
    if (nearest_digit(w + 25, right, 1, last_set, units[5]) < 0 || !guard_fits(w + 29, 3, units[5])) return false;
    for (int p = 0; p < 6; ++p) {
        int set = 0;
        half.digits[p] = nearest_digit(w + 5 + 4 * p, right, 1, set, units[p]);
        half.sets[p] = 0;
        if (half.digits[p] < 0) return false;
    }
    return guard_fits(w, 5, units[0]);
}

bool join_ean13_halves(const Ean13Half& left, const Ean13Half& right, char* text) {
    int digits[13];
    digits[0] = -1;
    for (int d = 0; d < 10; ++d) {
        bool same = true;
        for (int p = 0; p < 6; ++p) same = same && kEan13LeadingDigit.entries[d][p] == left.sets[p];
        if (same) digits[0] = d;
    }
    if (digits[0] < 0) return false;
    for (int p = 0; p < 6; ++p) {
        digits[1 + p] = left.digits[p];
        digits[7 + p] = right.digits[p];
    }
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digits[i] * (i % 2 == 1 ? 3 : 1);
    if ((10 - sum % 10) % 10 != digits[12]) return false;
    for (int i = 0; i < 13; ++i) text[i] = static_cast<char>('0' + digits[i]);
    text[13] = '\0';
    return true;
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
