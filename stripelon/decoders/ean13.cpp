// EAN-13: start guard, six left-half digits of set A or B, centre guard,
// six right-half digits of set C, end guard; the leading digit follows from
// the sets of the left half. Digits read on one row are remembered for the
// rest of the call, so a symbol damaged on different rows in different
// places can still be assembled.
#include <cstring>

#include "decoders/decoders.h"
#include "decoders/ean13_tables.h"
#include "decoders/text_sink.h"
#include "diag/trace.h"
#include "scan/measure.h"

namespace stripelon {
namespace {

constexpr const char* kTag = "<DecodeAlgorithmEAN13>: ";

struct Ean13Memory {
    int digits[14];
    int sets[6];  // 0 = set A, 1 = set B
    Ean13Memory() {
        for (int& d : digits) d = -1;
        for (int& s : sets) s = 0;
    }
};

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

// Reads one row into the memory; true when the row gave a whole, checked
// symbol.
bool read_row(const EdgeTable& edges, int row, float module, Ean13Memory& mem) {
    int cursor = 0;
    int remaining = edges.count(row);
    int q[5];
    auto quantize = [&](int count, int first) {
        quantize_widths(edges, count, row, first, 0.5f, module, q);
    };

    if (remaining < 3) return fail(" *** NO COLUMNS\n");
    quantize(3, cursor);
    if (!all_ones(q, 3)) return fail(" *** NO START SYMBOL\n");
    diag::trace_printf("<START>");
    cursor += 3;
    remaining -= 3;

    for (int p = 0; p < 6; ++p) {
        if (remaining < 4) return fail(" *** NO COLUMNS\n");
        quantize(4, cursor);
        trace_counts(q);
        int digit = match_widths(kEan13SetA, q);
        if (digit >= 0) {
            mem.sets[p] = 0;
        } else if ((digit = match_widths(kEan13SetB, q)) >= 0) {
            mem.sets[p] = 1;
        } else if (mem.digits[1 + p] < 0) {
            return fail(" *** INVALID CODE\n");
        }
        if (digit >= 0) mem.digits[1 + p] = digit;
        diag::trace_printf("(%d)", mem.digits[1 + p]);
        cursor += 4;
        remaining -= 4;
    }

    if (remaining < 5) return fail(" *** NO COLUMNS\n");
    quantize(5, cursor);
    if (!all_ones(q, 5)) return fail(" *** NO MID SYMBOL\n");
    diag::trace_printf("<MID>");
    cursor += 5;
    remaining -= 5;

    for (int p = 0; p < 6; ++p) {
        if (remaining < 4) return fail(" *** NO COLUMNS\n");
        quantize(4, cursor);
        trace_counts(q);
        const int digit = match_widths(kEan13SetC, q);
        if (digit >= 0) {
            mem.digits[7 + p] = digit;
        } else if (mem.digits[7 + p] < 0) {
            return fail(" *** INVALID CODE\n");
        }
        diag::trace_printf("(%d)", mem.digits[7 + p]);
        cursor += 4;
        remaining -= 4;
    }

    // An extra set C character may sit between the right half and the end
    // guard; it is read but takes no part in the result.
    bool guard_late = false;
    if (remaining >= 7) {
        quantize(3, cursor + 4);
        guard_late = all_ones(q, 3);
    }
    if (guard_late) {
        quantize(4, cursor);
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
        quantize(3, cursor);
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
    diag::trace_printf("\n");
    return true;
}

}  // namespace

int decode_ean13(const EdgeTable& edges, char* out, int budget) {
    TextSink text(out, budget);
    text.restart();
    const ModuleEstimate module = estimate_module(edges, 3, 0.33f);
    if (module.usable_rows == 0) return -2;
    diag::trace_printf("%s[minWidth = %f]\n", kTag, static_cast<double>(module.value));

    Ean13Memory mem;
    for (int row = 0; row < edges.retained_rows; ++row) {
        diag::trace_printf("%s[Processing row = %d] ", kTag, row);
        if (!read_row(edges, row, module.value, mem)) continue;
        for (int i = 0; i < 13; ++i) text.put(static_cast<char>('0' + mem.digits[i]));
        return 0;
    }
    return -2;
}

}  // namespace stripelon
