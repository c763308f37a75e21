// Element widths along a scan line.
#include <cstddef>

#include "reading/codeword_classification.h"

namespace lattix {

namespace {

template <class Pixel>
bool is_light(Pixel p) {
    return p != Pixel{0};
}

template <class Pixel>
ElementWidths measure(std::span<const Pixel> line, int start, int limit, int first_colour) {
    ElementWidths widths{};
    // A start past the end of the line can pass this test; the bound on pos then leaves the widths
    // at 0.
    if (start >= limit || start < 1) return widths;
    const bool first_light = first_colour != kDarkPixel;
    std::size_t pos = static_cast<std::size_t>(start) - 1;  // column start, from 0
    for (int k = 0; k < kElementsPerCodeword; ++k) {
        const bool light = (k % 2 == 0) ? first_light : !first_light;
        int count = 0;
        // A colour mismatch leaves pos in place for the next run: pixels 0 0 1 0 read from column
        // 1 with light first give 0, 2, 1, 1, then zeros.
        while (pos < line.size() && is_light(line[pos]) == light) {
            ++count;
            ++pos;
        }
        widths[k] = count;
    }
    return widths;
}

}  // namespace

ElementWidths measure_runs(std::span<const std::uint8_t> line, int start, int limit, int first_colour) {
    return measure(line, start, limit, first_colour);
}

// Widths totalling 34 pixels give 2.0. Eight zeros give 0, for which threshold_list returns an
// empty list.
double measured_module_width(const ElementWidths& widths) {
    double total = 0.0;
    for (int w : widths) total += w;
    return total / kModulesPerCodeword;
}

// With eight elements, position i moves to 7 - i, so even and odd positions swap roles.
ModuleCounts reversed(const ModuleCounts& counts) {
    ModuleCounts r;
    for (int i = 0; i < kElementsPerCodeword; ++i) r[i] = counts[kElementsPerCodeword - 1 - i];
    return r;
}

}  // namespace lattix
