// Code 128: characters of six elements and 11 modules, measured edge to
// similar edge, between a start character (code set A, B or C) and the
// stop, with a modulo-103 check character before the stop. Characters
// read on one row are kept for later rows of the same call, so rows that
// each miss a different character can complete one another.
#include <cstdint>
#include <vector>

#include "decoders/code128_table.h"
#include "decoders/decoders.h"
#include "decoders/text_sink.h"

namespace stripelon {
namespace {

constexpr int kShift = 98;
constexpr int kFnc1 = 102;

enum class CodeSet { A, B, C };

// A measure in modules (2..7), or 0 outside [1.5, 7.5) modules.
int measure_modules(int t, float unit) {
    const float ft = static_cast<float>(t);
    if (ft < 1.5f * unit) return 0;
    for (int e = 2; e <= 7; ++e)
        if (ft < (static_cast<float>(e) + 0.5f) * unit) return e;
    return 0;
}

// The value of the character at edge `first`, or kCode128NoSymbol.
int read_character(const EdgeTable& edges, int row, int first) {
    int s[6];
    int p = 0;
    for (int i = 0; i < 6; ++i) {
        s[i] = edges.width(row, first + i);
        p += s[i];
    }
    const float unit = static_cast<float>(p) / 11.0f;
    int e[4];
    for (int i = 0; i < 4; ++i) {
        e[i] = measure_modules(s[i] + s[i + 1], unit);
        if (e[i] == 0) return kCode128NoSymbol;
    }
    const int value = lookup_code128(e[0], e[1], e[2], e[3]);
    if (value == kCode128NoSymbol) return value;
    const float u = static_cast<float>(code128_bar_modules(value));
    const float t = static_cast<float>(s[0] + s[2] + s[4]);
    if (!((u - 1.75f) * unit < t && t < (u + 1.75f) * unit)) return kCode128NoSymbol;
    return value;
}

void put_data(int value, CodeSet set, TextSink& text) {
    switch (set) {
        case CodeSet::A:
            if (value <= 63)
                text.put(static_cast<char>(value + 32));
            else if (value <= 95)
                text.put(static_cast<char>(value - 64));
            break;
        case CodeSet::B:
            if (value <= 95) text.put(static_cast<char>(value + 32));
            break;
        case CodeSet::C:
            if (value <= 99) {
                text.put(static_cast<char>('0' + value / 10));
                text.put(static_cast<char>('0' + value % 10));
            }
            break;
    }
}

// Turns the values of a checked row into text; false when the row fails.
bool write_text(const std::uint8_t* cells, int n, TextSink& text) {
    CodeSet set = cells[0] == kCode128StartA ? CodeSet::A
                  : cells[0] == kCode128StartB ? CodeSet::B
                                               : CodeSet::C;
    bool shifted = false;
    CodeSet before_shift = set;
    text.restart();
    for (int i = 1; i < n; ++i) {
        const int v = cells[i];
        if (v == kCode128Stop) return true;
        if (i == n - 2) continue;  // the check character
        if (v == kFnc1) return false;
        if (set != CodeSet::C) {
            if (v == kShift) {
                if (!shifted) before_shift = set;  // a second shift keeps the set to return to
                set = set == CodeSet::A ? CodeSet::B : CodeSet::A;
                shifted = true;
                continue;
            }
            if (v == 96 || v == 97) {
                set = CodeSet::B;
                shifted = false;
                continue;
            }
            if (v == 101 && set != CodeSet::A) {
                set = CodeSet::A;
                shifted = false;
                continue;
            }
            if (v == 100 && set != CodeSet::B) {
                set = CodeSet::B;
                shifted = false;
                continue;
            }
            if (v == 99) {
                set = CodeSet::C;
                shifted = false;
                continue;
            }
        } else if (v == 101 || v == 100) {
            set = v == 101 ? CodeSet::A : CodeSet::B;
            shifted = false;
            continue;
        }
        put_data(v, set, text);
        if (shifted) {
            set = before_shift;
            shifted = false;
        }
    }
    // A checked row ends with the stop, so this is not reached.
    return false;
}

// Reads one row into the value cells. A character the row leaves unread
// keeps the value an earlier row of the same character count read at its
// position; values read by rows of another count never combine with this
// row (`count_of` holds, per cell, the character count of the row that
// wrote it), since a row that lost or gained edges puts other characters
// at those positions, and such a mixture passes the check one time in 103.
bool read_row(const EdgeTable& edges, int row, std::uint8_t* cells, std::int32_t* count_of, TextSink& text) {
    const int n = (edges.count(row) - 1) / 6;
    if (n < 1) return false;
    for (int k = 0; k < n; ++k) {
        const int v = read_character(edges, row, 6 * k);
        if (v != kCode128NoSymbol) {
            cells[k] = static_cast<std::uint8_t>(v);
            count_of[k] = n;
        }
    }
    for (int k = 0; k < n; ++k)
        if (cells[k] == kCode128NoSymbol || count_of[k] != n) return false;
    if (cells[0] < kCode128StartA || cells[0] > kCode128StartC || cells[n - 1] != kCode128Stop)
        return false;
    if (n < 3) return false;  // no room for a check character
    int sum = cells[0];
    for (int i = 1; i <= n - 3; ++i) sum += i * cells[i];
    if (sum % 103 != cells[n - 2]) return false;
    return write_text(cells, n, text);
}

}  // namespace

int decode_code128(const EdgeTable& edges, char* out, int budget) {
    TextSink text(out, budget);
    int longest = 0;
    for (int row = 0; row < edges.retained_rows; ++row) {
        const int n = (edges.count(row) - 1) / 6;
        if (n > longest) longest = n;
    }
    if (longest <= 0) return -2;
    std::vector<std::uint8_t> cells;
    std::vector<std::int32_t> count_of;
    try {
        cells.assign(static_cast<std::size_t>(longest), kCode128NoSymbol);
        count_of.assign(static_cast<std::size_t>(longest), 0);
    } catch (...) {
        return -2;
    }
    for (int row = 0; row < edges.retained_rows; ++row)
        if (read_row(edges, row, cells.data(), count_of.data(), text)) return 0;
    return -2;
}

}  // namespace stripelon
