// EAN-13 read from the element widths of one scan line, each digit
// measured against its own width.
//
// The region decoder rounds every element to modules of the start guard;
// on a photographed or curved label the module changes along the line and
// blur narrows thin bars, so that rounding fails where each digit, scaled
// to its own seven modules and matched to the nearest pattern, still reads.
// What this reads is confirmed by text_fit() before anyone sees it.
#pragma once

namespace stripelon {

// Whether widths[0..6] are the start guard and a first digit.
bool ean13_starts(const int* widths, int count);

// Reads the 59 elements from widths[0] (the first guard bar) when count
// allows; writes the 13 digits and a NUL into `text` (14 bytes) and
// returns true when the guards, every digit, the leading digit and the
// check digit are found.
bool read_ean13_widths(const int* widths, int count, char* text);

// The EAN 2- or 5-digit add-on whose widths begin at widths[0] (the light
// between the symbol and the add-on; count widths given), at the symbol's
// module `module`: its guard, digits and separators, the parity of its
// digits (the value modulo 4, or the add-on's check) and light after it.
// Writes the digits and a NUL into `digits` (6 bytes) and returns how many
// (2 or 5), or 0.
int read_ean_addon(const int* widths, int count, float module, char* digits);

}  // namespace stripelon
