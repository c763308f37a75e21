// Interleaved 2 of 5 read from the element widths of one scan line, each
// pair of digits against its own width.
//
// The region decoder takes the quiet zones in narrow widths of the start
// pattern; on a label photographed at a steep angle the module shrinks by
// half or more from one end of the symbol to the other, so the quiet zone
// behind the stop is measured here in the stop's own narrow width, and the
// start and stop patterns against the pair beside them. The text is
// confirmed by text_fit() and the quiet-zone checks of the line reader
// before anyone sees it.
#pragma once

namespace stripelon {

// Reads from widths[0] (the start pattern's first bar) to the stop
// pattern, which must end the `count` elements given; `light_before` and
// `light_after` are the light in front of the start and behind the stop.
// On success writes the digits at out (at most budget - 1 and a NUL) and
// returns true.
bool read_itf_widths(const int* widths, int count, int light_before, int light_after, char* out, int budget);

}  // namespace stripelon
