// Interleaved 2 of 5: a narrow start pattern, pairs of digits whose five
// bars carry the first digit and whose five spaces carry the second, and a
// wide-narrow-narrow stop pattern.
#include "decoders/decoders.h"
#include "decoders/itf_table.h"
#include "decoders/text_sink.h"
#include "diag/trace.h"
#include "scan/measure.h"
#include "scan/quiet_zone.h"
#include "stripelon.h"

namespace stripelon {
namespace {

constexpr float kWideShare = 0.109375f;  // 7/64

// Some usable row must begin with four narrow elements.
bool any_row_starts_narrow(const EdgeTable& edges, float t) {
    for (int row = 0; row < edges.retained_rows; ++row) {
        if (edges.count(row) < 10) continue;
        bool usable = true;
        for (int i = 0; i < 10 && usable; ++i) usable = edges.width(row, i) > 0;
        if (!usable) continue;
        bool narrow = true;
        for (int i = 0; i < 4 && narrow; ++i) narrow = static_cast<float>(edges.width(row, i)) <= t;
        if (narrow) return true;
    }
    return false;
}

// The row's own start pattern: four elements, each narrow both by the
// symbol's limit and against the first pair of the row itself. The mean
// of the four is the row's narrow width (0 when the row has none).
float start_pattern_narrow(const EdgeTable& edges, int row, float t) {
    const float pair_limit = kWideShare * static_cast<float>(edges.edge(row, 14) - edges.edge(row, 4));
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
        const int w = edges.width(row, i);
        const auto fw = static_cast<float>(w);
        if (w <= 0 || fw > t || fw >= pair_limit) return 0.0f;
        sum += w;
    }
    return static_cast<float>(sum) / 4.0f;
}

bool read_row(const EdgeTable& edges, int row, float t, TextSink& text) {
    const int f = edges.count(row);
    if (f < 5 || (f - 5) % 10 != 3 || (f - 5) / 10 < 1) {
        diag::trace_printf("Invalid length\n");
        return false;
    }
    const int pairs = (f - 5) / 10;
    // A row is read only from its own start pattern after a quiet zone to
    // the stop pattern followed by light: a scan line that enters a turned
    // symbol part-way has the right length and stop pattern as often as
    // not, and would give the right-hand digits alone.
    const float narrow = start_pattern_narrow(edges, row, t);
    if (narrow <= 0.0f || !crosses_whole_symbol(edges, row, f - 1, narrow)) return false;
    const float wide_bar = static_cast<float>(edges.width(row, f - 4));
    const int space = edges.width(row, f - 3);
    const int bar = edges.width(row, f - 2);
    if (!(wide_bar > t) || space <= 0 || static_cast<float>(space) > t || bar <= 0 || static_cast<float>(bar) > t)
        return false;

    text.restart();
    for (int k = 0; k < pairs; ++k) {
        const int first = 4 + 10 * k;
        const float limit = kWideShare * static_cast<float>(edges.edge(row, first + 10) - edges.edge(row, first));
        unsigned bars = 0;
        unsigned spaces = 0;
        for (int i = 0; i < 10; ++i) {
            const unsigned wide = static_cast<float>(edges.width(row, first + i)) >= limit ? 1u : 0u;
            if (i % 2 == 0) bars = (bars << 1) | wide;
            else spaces = (spaces << 1) | wide;
        }
        const int d1 = lookup_itf(bars);
        const int d2 = lookup_itf(spaces);
        if (d1 < 0 || d2 < 0) return false;
        text.put(static_cast<char>('0' + d1));
        text.put(static_cast<char>('0' + d2));
    }
    return true;
}

}  // namespace

int decode_itf(const EdgeTable& edges, char* out, int budget) {
    const ModuleEstimate estimate = estimate_module(edges, 10, kWideShare);
    if (estimate.usable_rows == 0) return STP_NOTHING_DECODED;
    if (!any_row_starts_narrow(edges, estimate.value)) return STP_NOTHING_DECODED;
    TextSink text(out, budget);
    for (int row = 0; row < edges.retained_rows; ++row)
        if (read_row(edges, row, estimate.value, text)) return STP_OK;
    return STP_NOTHING_DECODED;
}

}  // namespace stripelon
