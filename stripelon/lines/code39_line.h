// Code 39 read from the element widths of one scan line, each character's
// three wide elements found against its own narrow ones.
//
// The region decoder takes one narrow limit for the whole row and quiet
// zones of several narrow widths; on a line, each character is classed by
// its own widths (its three widest elements wide, clearly wider than the
// other six), and light that runs into the page's edge counts as a quiet
// zone from one narrow width on, as tight crops leave it. The text is
// confirmed by text_fit() before anyone sees it.
#pragma once

namespace stripelon {

// The character of the nine elements at widths[0..8] and their mean
// narrow width; NUL when no three elements stand clearly above the rest.
char code39_character(const int* widths, float& narrow);

// Whether widths[0..8] are the start character "*".
bool code39_starts(const int* widths, int count);

// Reads from widths[0] (the start character's first bar); `light_before`
// and `light_after` are the light in front of it and behind the last
// element given (count elements), `*_at_edge` whether that light runs
// into the page's edge. On success writes the characters between start
// and stop at out (at most budget - 1 and a NUL) and returns true.
bool read_code39_widths(const int* widths, int count, int light_before, bool before_at_edge, int light_after,
                        bool after_at_edge, char* out, int budget);

}  // namespace stripelon
