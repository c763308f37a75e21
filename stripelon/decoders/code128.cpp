// Code 128: characters of six elements and 11 modules, measured edge to
// similar edge, between a start character (code set A, B or C) and the
// stop, with a modulo-103 check character before the stop. Characters
// read on one row are kept for later rows of the same call, so rows that
// each miss a different character can complete one another.
#include <array>
#include <cstdint>

#include "decoders/code128_table.h"
#include "decoders/decoders.h"
#include "decoders/text_sink.h"
#include "scan/quiet_zone.h"
#include "stripelon.h"

namespace stripelon {
namespace {

// Function and code set characters outside code set C.
constexpr int kFnc3 = 96;
constexpr int kFnc2 = 97;
constexpr int kShift = 98;
constexpr int kCodeC = 99;
constexpr int kCodeB = 100;  // FNC4 in code set B
constexpr int kCodeA = 101;  // FNC4 in code set A
constexpr int kFnc1 = 102;
constexpr char kGroupSeparator = '\x1d';
// Highest data value of code sets A and B, and of code set C.
constexpr int kLastDataAB = 95;
constexpr int kLastDataC = 99;
// Code set A: values up to this one are the printable characters from
// the space on, the rest control characters from NUL on.
constexpr int kLastPrintableA = 63;
// The check character: start value plus position-weighted values, modulo
// this prime.
constexpr int kCheckModulus = 103;
// Extended characters: FNC4 adds this to the data character after it.
constexpr int kExtended = 128;

// Modules of a character (six elements) and of the stop's final bar.
constexpr float kCharacterModules = 11.0f;
constexpr float kFinalBarModules = 2.0f;
// How far a character's width may stray from the row's mean, in modules:
// a row that lost or gained an element puts six elements of other
// characters together, at least two modules off.
constexpr float kWidthTolerance = 1.5f;
// How far an element may lie from its value's module width, in modules,
// after the bars' common spread is taken out. Sharp labels of 1 to 1.5
// pixels per module turned by a fraction of a degree misread characters
// as neighbouring values whose measures still pass; with 0.6 none of
// 600 such labels gave a wrong text and none read less (rows of 1-pixel
// modules need about 0.45, pixel rounding alone).
constexpr float kElementFit = 0.6f;

// Characters of the longest row an edge table holds.
constexpr int kMostCharacters = (kMaxRegionCols - 1) / 6;

enum class CodeSet { A, B, C };

// A measure in modules (2..7), or 0 outside [1.5, 7.5) modules.
int measure_modules(int t, float unit) {
    const float ft = static_cast<float>(t);
    if (ft < 1.5f * unit) return 0;
    for (int e = 2; e <= 7; ++e)
        if (ft < (static_cast<float>(e) + 0.5f) * unit) return e;
    return 0;
}

// Whether the six widths lie near the value's own module widths once the
// bars are widened or narrowed alike (ink spread and the threshold move
// every bar edge the same way): a character misread as another value has
// some element a module away from where the other value puts it.
bool elements_fit(const int* s, int value, float unit) {
    const std::uint8_t* w = kCode128Widths[value];
    float bar_excess = 0.0f;
    for (int i = 0; i < 6; i += 2) bar_excess += static_cast<float>(s[i]) - static_cast<float>(w[i]) * unit;
    const float spread = bar_excess / 3.0f;
    for (int i = 0; i < 6; ++i) {
        const float r = static_cast<float>(s[i]) - static_cast<float>(w[i]) * unit - (i % 2 == 0 ? spread : -spread);
        if (r > kElementFit * unit || -r > kElementFit * unit) return false;
    }
    return true;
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
    if (!elements_fit(s, value, unit)) return kCode128NoSymbol;
    return value;
}

// Writes a data character; `high` adds 128 to a character of code set A
// or B (an extended character after FNC4).
void put_data(int value, CodeSet set, bool high, TextSink& text) {
    const int add = high ? kExtended : 0;
    switch (set) {
        case CodeSet::A:
            if (value <= kLastPrintableA) text.put(static_cast<char>(value + ' ' + add));
            else if (value <= kLastDataAB) text.put(static_cast<char>(value - (kLastPrintableA + 1) + add));
            break;
        case CodeSet::B:
            if (value <= kLastDataAB) text.put(static_cast<char>(value + ' ' + add));
            break;
        case CodeSet::C:
            if (value <= kLastDataC) {
                text.put(static_cast<char>('0' + value / 10));
                text.put(static_cast<char>('0' + value % 10));
            }
            break;
    }
}

// Turns the values of a checked row into text; false when the row fails.
// FNC4 (the code set's own code character: 101 in A, 100 in B) marks the
// next data character as extended; two in a row latch extended mode until
// the next two, and inside the latch a single FNC4 marks the next
// character as plain.
bool write_text(const std::uint8_t* cells, int n, bool gs1, TextSink& text) {
    CodeSet set = cells[0] == kCode128StartA ? CodeSet::A : cells[0] == kCode128StartB ? CodeSet::B : CodeSet::C;
    bool shifted = false;
    CodeSet before_shift = set;
    bool latched = false;    // extended mode latched by a double FNC4
    bool fnc4_once = false;  // a single FNC4 before the next data character
    text.restart();
    for (int i = 1; i < n; ++i) {
        const int v = cells[i];
        if (v == kCode128Stop) return true;
        if (i == n - 2) continue;  // the check character
        if (v == kFnc1) {
            if (!gs1) return false;
            // GS1-128: the leading FNC1 names the data (the AIM identifier
            // ]C1) and is not written; every later one ends a field of
            // variable length, written as the group separator.
            if (i > 1) text.put(kGroupSeparator);
            continue;
        }
        if (set != CodeSet::C) {
            const int fnc4 = set == CodeSet::A ? kCodeA : kCodeB;
            if (v == fnc4) {
                if (i + 1 < n - 2 && cells[i + 1] == fnc4) {
                    latched = !latched;
                    fnc4_once = false;
                    ++i;
                } else {
                    fnc4_once = true;
                }
                continue;
            }
            if (v == kShift) {
                if (!shifted) before_shift = set;  // a second shift keeps the set to return to
                set = set == CodeSet::A ? CodeSet::B : CodeSet::A;
                shifted = true;
                continue;
            }
            if (v == kFnc3 || v == kFnc2) {
                set = CodeSet::B;
                shifted = false;
                continue;
            }
            if (v == kCodeA || v == kCodeB) {  // the other set's code character
                set = v == kCodeA ? CodeSet::A : CodeSet::B;
                shifted = false;
                continue;
            }
            if (v == kCodeC) {
                set = CodeSet::C;
                shifted = false;
                continue;
            }
        } else if (v == kCodeA || v == kCodeB) {
            set = v == kCodeA ? CodeSet::A : CodeSet::B;
            shifted = false;
            continue;
        }
        put_data(v, set, latched != fnc4_once, text);
        fnc4_once = false;
        if (shifted) {
            set = before_shift;
            shifted = false;
        }
    }
    // A checked row ends with the stop, so this is not reached.
    return false;
}

// Whether a row of n characters has the shape of a whole symbol: the
// stop's final bar, and quiet zones before the start and after the stop
// (see quiet_zone.h). `module` receives the row's mean module.
bool row_shape_fits(const EdgeTable& edges, int row, int n, float& module) {
    if (n < 3 || edges.count(row) < 6 * n + 2) return false;  // the final bar must end in the row
    module =
        static_cast<float>(edges.edge(row, 6 * n) - edges.edge(row, 0)) / (static_cast<float>(n) * kCharacterModules);
    const float final_bar = static_cast<float>(edges.width(row, 6 * n));
    if (final_bar < (kFinalBarModules - 1.0f) * module || final_bar > (kFinalBarModules + 1.0f) * module) return false;
    return crosses_whole_symbol(edges, row, 6 * n + 1, module);
}

// Whether character k is about 11 modules wide. A row that lost or gained
// an element puts six elements of two characters together, at least two
// modules off, and those may still form a valid value; so may a character
// with a spot on it. Such a reading counts as unread.
bool width_fits(const EdgeTable& edges, int row, int k, float module) {
    const float p = static_cast<float>(edges.edge(row, 6 * k + 6) - edges.edge(row, 6 * k));
    const float off = p - kCharacterModules * module;
    return off <= kWidthTolerance * module && -off <= kWidthTolerance * module;
}

// Value cells carried from row to row within a call, with the character
// count of the row that wrote each cell.
struct Cells {
    std::uint8_t* values;
    std::int32_t* count_of;
    std::uint8_t* own;  // the current row's own readings
};

// Reads one row into the value cells. A character the row leaves unread
// keeps the value an earlier row read at its position, but only from rows
// of the same character count (a row that lost or gained edges puts other
// characters at those positions) and only while the rows agree wherever
// both read a character: a row that reads another value anywhere the
// cells hold one starts the cells afresh from its own readings. A mixture
// of rows that misread different characters would otherwise pass the
// check one time in 103.
bool read_row(const EdgeTable& edges, int row, Cells& c, bool gs1, TextSink& text) {
    const int n = (edges.count(row) - 1) / 6;
    float module = 0.0f;
    if (n < 1 || !row_shape_fits(edges, row, n, module)) return false;
    bool agrees = true;
    for (int k = 0; k < n; ++k) {
        int v = read_character(edges, row, 6 * k);
        if (v != kCode128NoSymbol && !width_fits(edges, row, k, module)) v = kCode128NoSymbol;
        c.own[k] = static_cast<std::uint8_t>(v);
        if (v != kCode128NoSymbol && c.count_of[k] == n && c.values[k] != kCode128NoSymbol && c.values[k] != v)
            agrees = false;
    }
    for (int k = 0; k < n; ++k) {
        if (c.own[k] != kCode128NoSymbol || !agrees) {
            c.values[k] = c.own[k];
            c.count_of[k] = n;
        }
    }
    const std::uint8_t* cells = c.values;
    for (int k = 0; k < n; ++k)
        if (cells[k] == kCode128NoSymbol || c.count_of[k] != n) return false;
    if (cells[0] < kCode128StartA || cells[0] > kCode128StartC || cells[n - 1] != kCode128Stop) return false;
    int sum = cells[0];
    for (int i = 1; i <= n - 3; ++i) sum += i * cells[i];
    if (sum % kCheckModulus != cells[n - 2]) return false;
    return write_text(cells, n, gs1, text);
}

}  // namespace

int decode_code128(const EdgeTable& edges, char* out, int budget, bool gs1) {
    TextSink text(out, budget);
    int longest = 0;
    for (int row = 0; row < edges.retained_rows; ++row) {
        const int n = (edges.count(row) - 1) / 6;
        if (n > longest) longest = n;
    }
    // A row of an edge table holds at most kMaxRegionCols edges, so the
    // cells of its longest row fit without allocating.
    if (longest <= 0 || longest > kMostCharacters) return STP_NOTHING_DECODED;
    std::array<std::uint8_t, kMostCharacters> values, own;
    std::array<std::int32_t, kMostCharacters> count_of;
    values.fill(kCode128NoSymbol);
    own.fill(kCode128NoSymbol);
    count_of.fill(0);
    Cells cells{values.data(), count_of.data(), own.data()};
    for (int row = 0; row < edges.retained_rows; ++row)
        if (read_row(edges, row, cells, gs1, text)) return STP_OK;
    return STP_NOTHING_DECODED;
}

}  // namespace stripelon
