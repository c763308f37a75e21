// EAN-13: start guard, six left-half digits of set A or B, centre guard,
// six right-half digits of set C, end guard; the leading digit follows from
// the sets of the left half. Digits read on one row are remembered for the
// rest of the call, so a symbol damaged on different rows in different
// places can still be assembled.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "decoders/decoders.h"
#include "decoders/ean13_tables.h"
#include "decoders/text_sink.h"
#include "diag/trace.h"
#include "scan/measure.h"
#include "scan/quiet_zone.h"
#include "stripelon.h"

namespace stripelon {
namespace {

constexpr const char* kTag = "<DecodeAlgorithmEAN13>: ";

struct Ean13Memory {
    int digits[14];
    int sets[6];  // 0 = set A, 1 = set B
    // How often the rows of this call read each character of positions
    // 1..12 (digit + 10 x set), to confirm a symbol assembled from rows.
    int reads[13][20];
    Ean13Memory() {
        for (int& d : digits) d = -1;
        for (int& s : sets) s = 0;
        for (auto& position : reads)
            for (int& r : position) r = 0;
    }
};

// A character read on this row at position 1..12 (digit + 10 x set).
struct RowReadings {
    int character[13];
    bool approximate[13];    // read as the nearest pattern, not an exact one
    bool fell_back = false;  // some position stood on an earlier row's digit
    RowReadings() {
        for (int& c : character) c = -1;
        for (bool& a : approximate) a = false;
    }
    bool any_approximate() const {
        for (bool a : approximate)
            if (a) return true;
        return false;
    }
};

// A symbol assembled from several rows is taken only when every position
// shows its character on more rows than any other character, and on at
// least two rows where another one was read at all: rows that misread
// different digits would otherwise combine into a wrong number whose check
// digit passes one time in ten.
bool assembly_confirmed(const Ean13Memory& mem) {
    for (int p = 1; p <= 12; ++p) {
        const int used = mem.digits[p] + (p <= 6 ? 10 * mem.sets[p - 1] : 0);
        const int votes = mem.reads[p][used];
        int others = 0;
        int strongest_other = 0;
        for (int c = 0; c < 20; ++c) {
            if (c == used) continue;
            others += mem.reads[p][c];
            strongest_other = std::max(strongest_other, mem.reads[p][c]);
        }
        if (others > 0 && (votes < 2 || votes <= strongest_other)) return false;
    }
    return true;
}

// A digit read as the nearest pattern counts only once another row of the
// call has read the same character there, and no other character as often.
bool approximations_confirmed(const RowReadings& row, const Ean13Memory& mem) {
    for (int p = 1; p <= 12; ++p) {
        if (!row.approximate[p]) continue;
        const int votes = mem.reads[p][row.character[p]];
        if (votes < 2) return false;
        for (int c = 0; c < 20; ++c)
            if (c != row.character[p] && mem.reads[p][c] >= votes) return false;
    }
    return true;
}

void record_readings(const RowReadings& row, Ean13Memory& mem) {
    for (int p = 1; p <= 12; ++p)
        if (row.character[p] >= 0) ++mem.reads[p][row.character[p]];
}

bool all_ones(const int* q, int n) {
    for (int i = 0; i < n; ++i)
        if (q[i] != 1) return false;
    return true;
}

void trace_counts(const int* q) {
    if (diag::tracing()) diag::trace_printf("[%d,%d,%d,%d]", q[0], q[1], q[2], q[3]);
}

bool fail(const char* why) {
    diag::trace_printf("%s", why);
    return false;
}

// Whether the four widths from edge `first`, bars narrowed and spaces
// widened by `spread`, lie within kElementFit modules of the digit's own
// module widths, the module taken from the character's width. Every split
// of seven modules into four elements is a digit of set A or B, so a width
// rounded a module off reads as another digit: only the check digit would
// stand between such a reading and a wrong number.
constexpr float kElementFit = 0.6f;

bool digit_fits(const EdgeTable& edges, int row, int first, bool bar_first, float spread, const int* modules) {
    float total = 0.0f;
    for (int i = 0; i < 4; ++i) total += static_cast<float>(edges.width(row, first + i));
    const float unit = total / 7.0f;
    if (!(unit > 0.0f)) return false;
    for (int i = 0; i < 4; ++i) {
        const bool bar = (i % 2 == 0) == bar_first;
        const float w = static_cast<float>(edges.width(row, first + i)) + (bar ? -spread : spread);
        const float r = w - static_cast<float>(modules[i]) * unit;
        if (r > kElementFit * unit || -r > kElementFit * unit) return false;
    }
    return true;
}

// When the widths rounded to modules match no digit (modules of one or
// two pixels, where every edge may fall a pixel off), the digit whose
// pattern lies nearest to the four widths measured against the
// character's own seven modules, with bars narrowed and spaces widened by
// the spread the start guard shows. Taken only when clearly nearest:
// within kNearest modules in all and kMargin nearer than any other digit
// of either set.
constexpr float kNearest = 1.2f;
constexpr float kMargin = 0.6f;

struct NearestDigit {
    int digit = -1;
    int set = 0;  // 0 = A (or C), 1 = B
};

NearestDigit nearest_digit(const EdgeTable& edges, int row, int first, bool bar_first, float spread,
                           const PatternTable* const* sets, int set_count) {
    float w[4];
    float total = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const bool bar = (i % 2 == 0) == bar_first;
        w[i] = static_cast<float>(edges.width(row, first + i)) + (bar ? -spread : spread);
        total += static_cast<float>(edges.width(row, first + i));
    }
    NearestDigit best;
    if (!(total > 0.0f)) return best;
    float best_distance = 1e9f;
    float second = 1e9f;
    for (int k = 0; k < set_count; ++k) {
        for (int d = 0; d < 10; ++d) {
            float distance = 0.0f;
            for (int i = 0; i < 4; ++i)
                distance += std::fabs(w[i] * 7.0f / total - static_cast<float>(sets[k]->entries[d][i]));
            if (distance < best_distance) {
                second = best_distance;
                best_distance = distance;
                best = {d, k};
            } else if (distance < second) {
                second = distance;
            }
        }
    }
    if (best_distance > kNearest || second - best_distance < kMargin) return {};
    if (!digit_fits(edges, row, first, bar_first, spread, sets[best.set]->entries[best.digit])) return {};
    return best;
}

// Half the amount by which the start guard's bars are wider than its space.
float guard_spread(const EdgeTable& edges, int row) {
    const float bars = static_cast<float>(edges.width(row, 0) + edges.width(row, 2)) / 2.0f;
    return (bars - static_cast<float>(edges.width(row, 1))) / 2.0f;
}

// One half of the symbol as the row reader reads it: the memory position
// of its first digit, whether its characters begin with a bar (the right
// half) or a space (the left one), and the number sets its digits may come
// from, in the order they are tried. Only the left half records the set of
// each digit, which gives the leading digit.
struct HalfForm {
    int first_position;
    bool bar_first;
    const PatternTable* const* sets;
    int set_count;
    bool records_sets;
};

const PatternTable* const kLeftSets[2] = {&kEan13SetA, &kEan13SetB};
const PatternTable* const kRightSet[1] = {&kEan13SetC};
constexpr HalfForm kLeftHalf{1, false, kLeftSets, 2, true};
constexpr HalfForm kRightHalf{7, true, kRightSet, 1, false};

// Where a row reader stands: the edge at the cursor and the edges left
// from there to the row's end.
struct RowCursor {
    int at = 0;
    int remaining = 0;
    void advance(int n) {
        at += n;
        remaining -= n;
    }
};

// The row's guard of `count` one-module elements at the cursor, passed
// over; false (traced with `missing`) when the row ends first or an
// element is not one module.
bool read_guard(const EdgeTable& edges, int row, float module, int count, const char* missing, const char* passed,
                RowCursor& cursor) {
    if (cursor.remaining < count) return fail(" *** NO COLUMNS\n");
    int q[5];
    quantize_widths(edges, count, row, cursor.at, 0.5f, module, q);
    if (!all_ones(q, count)) return fail(missing);
    diag::trace_printf("%s", passed);
    cursor.advance(count);
    return true;
}

// Reads the six digits of one half into the memory. A digit is its widths
// rounded to modules when they match a pattern of the half's sets and fit
// it, else the nearest pattern when that is clearly nearest, else the
// digit an earlier row read at its position; with none of these the row
// fails.
bool read_half(const EdgeTable& edges, int row, float module, float spread, const HalfForm& form, Ean13Memory& mem,
               RowReadings& seen, RowCursor& cursor) {
    for (int p = 0; p < 6; ++p) {
        const int position = form.first_position + p;
        if (cursor.remaining < 4) return fail(" *** NO COLUMNS\n");
        int q[4];
        quantize_widths(edges, 4, row, cursor.at, 0.5f, module, q);
        trace_counts(q);
        int digit = -1;
        int set = 0;
        for (int k = 0; k < form.set_count && digit < 0; ++k) {
            digit = match_widths(*form.sets[k], q);
            set = k;
        }
        if (digit >= 0 && !digit_fits(edges, row, cursor.at, form.bar_first, spread, form.sets[set]->entries[digit]))
            digit = -1;
        NearestDigit near;
        if (digit < 0) {
            if ((near = nearest_digit(edges, row, cursor.at, form.bar_first, spread, form.sets, form.set_count))
                    .digit >= 0) {
                digit = near.digit;
                set = near.set;
                seen.approximate[position] = true;
            } else if (mem.digits[position] < 0) {
                return fail(" *** INVALID CODE\n");
            } else {
                seen.fell_back = true;
            }
        }
        if (digit >= 0) {
            if (form.records_sets) mem.sets[p] = set;
            mem.digits[position] = digit;
            seen.character[position] = digit + 10 * set;
        }
        diag::trace_printf("(%d)", mem.digits[position]);
        cursor.advance(4);
    }
    return true;
}

// Reads one row into the memory; true when the row gave a whole, checked
// symbol.
bool read_row(const EdgeTable& edges, int row, float module, Ean13Memory& mem, RowReadings& seen) {
    RowCursor cursor{0, edges.count(row)};
    if (!read_guard(edges, row, module, 3, " *** NO START SYMBOL\n", "<START>", cursor)) return false;
    const float spread = guard_spread(edges, row);
    if (!read_half(edges, row, module, spread, kLeftHalf, mem, seen, cursor)) return false;
    if (!read_guard(edges, row, module, 5, " *** NO MID SYMBOL\n", "<MID>", cursor)) return false;
    if (!read_half(edges, row, module, spread, kRightHalf, mem, seen, cursor)) return false;

    int q[4];
    auto quantize = [&](int count, int first) { quantize_widths(edges, count, row, first, 0.5f, module, q); };
    const int remaining = cursor.remaining;
    // An extra set C character may sit between the right half and the end
    // guard; it is read but takes no part in the result.
    bool guard_late = false;
    if (remaining >= 7) {
        quantize(3, cursor.at + 4);
        guard_late = all_ones(q, 3);
    }
    int last_edge = cursor.at + 3;  // the end guard's last bar end
    if (guard_late) {
        last_edge = cursor.at + 7;
        quantize(4, cursor.at);
        trace_counts(q);
        const int digit = match_widths(kEan13SetC, q);
        if (digit >= 0) {
            mem.digits[13] = digit;
        } else if (mem.digits[13] < 0) {
            return fail(" *** INVALID CODE\n");
        }
        diag::trace_printf("(%d)<14TH>", mem.digits[13]);
    } else {
        if (remaining < 3) return fail(" *** NO COLUMNS\n");
        quantize(3, cursor.at);
        if (!all_ones(q, 3)) return fail(" *** NO STOP SYMBOL\n");
    }
    diag::trace_printf("<END>");

    const PatternTable& selection = kEan13LeadingDigit;
    const int leading = match_widths(selection, mem.sets);
    if (leading < 0) return fail(" *** FIRST DIGIT: INVALID CODE\n");
    mem.digits[0] = leading;
    diag::trace_printf("-FST(%d)", leading);

    const int* d = mem.digits;
    const int odd = d[1] + d[3] + d[5] + d[7] + d[9] + d[11];
    const int even = d[0] + d[2] + d[4] + d[6] + d[8] + d[10];
    if ((10 - (odd * 3 + even) % 10) % 10 != d[12]) return fail(" *** BAD CHECKSUM\n");
    if (!crosses_whole_symbol(edges, row, last_edge, module)) return fail(" *** NO QUIET ZONE\n");
    if (seen.fell_back || seen.any_approximate()) {
        record_readings(seen, mem);
        const RowReadings own = seen;
        seen = RowReadings();  // counted once
        if (!assembly_confirmed(mem) || !approximations_confirmed(own, mem)) return fail(" *** NOT CONFIRMED\n");
    }
    diag::trace_printf("\n");
    return true;
}

}  // namespace

int decode_ean13(const EdgeTable& edges, char* out, int budget) {
    TextSink text(out, budget);
    text.restart();
    const ModuleEstimate module = estimate_module(edges, 3, 0.33f);
    if (module.usable_rows == 0) return STP_NOTHING_DECODED;
    diag::trace_printf("%s[minWidth = %f]\n", kTag, static_cast<double>(module.value));

    Ean13Memory mem;
    for (int row = 0; row < edges.retained_rows; ++row) {
        diag::trace_printf("%s[Processing row = %d] ", kTag, row);
        RowReadings seen;
        const bool read = read_row(edges, row, module.value, mem, seen);
        // Only rows that begin at a quiet zone vote: a row that enters the
        // symbol part-way reads other characters at every position.
        if (quiet_before(edges, row, module.value)) record_readings(seen, mem);
        if (!read) continue;
        for (int i = 0; i < 13; ++i) text.put(static_cast<char>('0' + mem.digits[i]));
        return STP_OK;
    }
    return STP_NOTHING_DECODED;
}

}  // namespace stripelon
