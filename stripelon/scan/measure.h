// The measuring services the symbology decoders share: the module
// estimate, rounding element widths to modules, and pattern lookup.
#pragma once

#include "scan/edge_table.h"

namespace stripelon {

struct ModuleEstimate {
    int usable_rows = 0;
    float value = 0.0f;  // factor x the mean width of the first n elements
};

// Over the retained rows, a row is usable when it has at least n edges and
// its first n element widths are all positive. The estimate is factor x the
// average over usable rows of the summed n widths.
ModuleEstimate estimate_module(const EdgeTable& edges, int n, float factor);

// Module counts of `count` elements of `row` starting at edge `first`:
// width / module, rounded down unless the fraction exceeds `half`, at
// least 1. `out` receives count values.
void quantize_widths(const EdgeTable& edges, int count, int row, int first, float half, float module, int* out);

// A pattern table: `used` of the six integers of each of ten entries count.
struct PatternTable {
    int used;
    int entries[10][6];
};

// Index of the first entry whose used integers equal values[0..used-1], or -1.
int match_widths(const PatternTable& table, const int* values);

}  // namespace stripelon
