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

// One half of an EAN-13 symbol, read on its own: blur on a small label
// often merges two thin elements in one half of a line while the other
// half reads, and another line nearby loses the other half.
struct Ean13Half {
    int digits[6];  // left: positions 1..6; right: positions 7..12
    int sets[6];    // left half only: number set A (0) or B (1) of each digit
};

// Reads the 32 elements from widths[0] as the start guard, the six left
// digits and the centre guard (count at least 32).
bool read_ean13_left(const int* widths, int count, Ean13Half& half);

// Reads the 32 elements from widths[0] as the centre guard, the six right
// digits and the end guard (count at least 32).
bool read_ean13_right(const int* widths, int count, Ean13Half& half);

// The 13 digits and a NUL of a left and a right half, written into
// `text` (14 bytes) when the left half's sets give a leading digit and the
// check digit holds.
bool join_ean13_halves(const Ean13Half& left, const Ean13Half& right, char* text);

// The EAN 2- or 5-digit add-on whose widths begin at widths[0] (the light
// between the symbol and the add-on; count widths given), at the symbol's
// module `module`: its guard, digits and separators, the parity of its
// digits (the value modulo 4, or the add-on's check) and light after it.
// Writes the digits and a NUL into `digits` (6 bytes) and returns how many
// (2 or 5), or 0.
int read_ean_addon(const int* widths, int count, float module, char* digits);

}  // namespace stripelon
