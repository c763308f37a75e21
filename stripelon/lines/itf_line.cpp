#include "lines/itf_line.h"

#include "decoders/itf_table.h"
#include "decoders/text_sink.h"

namespace stripelon {
namespace {

// An element is wide from this share of its pair's width on (7/64: the
// pair of two digits is 14 narrow widths at a 2:1 ratio and 18 at 3:1).
constexpr float kWideShare = 0.109375f;
// The start's and stop's narrow elements within these shares of the
// narrow width of the pair beside them, the stop's bar at least kStopWide
// of it, and quiet zones of kQuiet narrow widths (the symbology's).
constexpr float kNarrowLow = 0.5f, kNarrowHigh = 1.8f, kStopWide = 1.5f;
constexpr float kQuiet = 10.0f;

// The mean narrow width of a pair (its six narrow elements), 0 when the
// pair is no pair of digits.
float pair_narrow(const int* w, int& first_digit, int& second_digit) {
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += w[i];
    const float limit = kWideShare * static_cast<float>(sum);
    unsigned bars = 0, spaces = 0;
    float narrow = 0.0f;
    for (int i = 0; i < 10; ++i) {
        if (w[i] <= 0) return 0.0f;
        const unsigned wide = static_cast<float>(w[i]) >= limit ? 1u : 0u;
        if (wide == 0) narrow += static_cast<float>(w[i]);
        if (i % 2 == 0) bars = (bars << 1) | wide;
        else spaces = (spaces << 1) | wide;
    }
    first_digit = lookup_itf(bars);
    second_digit = lookup_itf(spaces);
    if (first_digit < 0 || second_digit < 0) return 0.0f;
    return narrow / 6.0f;
}

bool narrow_beside(int width, float narrow) {
    const auto f = static_cast<float>(width);
    return f >= kNarrowLow * narrow && f <= kNarrowHigh * narrow;
}

}  // namespace

bool read_itf_widths(const int* w, int count, int light_before, int light_after, char* out, int budget) {
    TextSink text(out, budget);
    text.restart();
    // Start (4), pairs (10 each), stop (3).
    if (count < 17 || (count - 7) % 10 != 0) return false;
    const int pairs = (count - 7) / 10;
    float first_narrow = 0.0f, last_narrow = 0.0f;
    for (int k = 0; k < pairs; ++k) {
        int a = -1, b = -1;
        const float narrow = pair_narrow(w + 4 + 10 * k, a, b);
        if (!(narrow > 0.0f)) return false;
        if (k == 0) first_narrow = narrow;
        last_narrow = narrow;
        text.put(static_cast<char>('0' + a));
        text.put(static_cast<char>('0' + b));
    }
    for (int i = 0; i < 4; ++i)
        if (!narrow_beside(w[i], first_narrow)) return false;
    const int stop = count - 3;
    if (static_cast<float>(w[stop]) < kStopWide * last_narrow || !narrow_beside(w[stop + 1], last_narrow) ||
        !narrow_beside(w[stop + 2], last_narrow))
        return false;
    return static_cast<float>(light_before) >= kQuiet * first_narrow &&
           static_cast<float>(light_after) >= kQuiet * last_narrow;
}

}  // namespace stripelon
