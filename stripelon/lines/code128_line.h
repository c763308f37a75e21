// Code 128 read from the element widths of one scan line, each character
// measured against its own width.
//
// Characters are matched by their edge-to-similar-edge measures (which the
// spread of ink and blur leave alone) scaled to the character's own 11
// modules, to the nearest symbol value; a character whose width strays
// from its neighbour's, a value that is not clearly nearest, a wrong check
// character or a stop without its final bar and quiet zone read nothing.
// The values are then drawn as an ideal row and handed to the region
// decoder, so that code sets, shifts and FNC4 are turned into text in one
// place.
#pragma once

#include "scan/edge_table.h"

namespace stripelon {

// The symbol value (0..106) of the six elements at widths[0..5] and their
// width; -1 when no value is clearly nearest.
int code128_value(const int* widths, float& width);

// Whether widths[0..5] are a start character (a line worth reading again).
bool code128_starts(const int* widths, int count);

// Reads from widths[0] (the start character's first bar); `light_after`
// is the light behind the last element given (count elements), which
// `at_edge` says runs into the edge of the page (a tight crop: a module
// of it is enough, the check character and the stop bar the rest). On success
// writes the text through the region decoder at out (budget bytes, using
// `table` for the ideal row) and returns the number of elements the
// symbol takes; 0 otherwise.
int read_code128_widths(const int* widths, int count, int light_after, bool at_edge, EdgeTable& table, char* out,
                        int budget);

}  // namespace stripelon
