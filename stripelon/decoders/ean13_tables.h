// EAN-13 symbol character tables (ISO/IEC 15420), as pattern tables for
// match_widths: element widths in modules in reading order, and the choice
// of number sets A and B in the left half by the leading digit (B = 1).
#pragma once

#include "scan/measure.h"

namespace stripelon {

// Left half, tried first: space, bar, space, bar.
extern const PatternTable kEan13SetA;
// Left half, tried second: the mirror images of set C.
extern const PatternTable kEan13SetB;
// Right half: bar, space, bar, space; the same widths as set A.
extern const PatternTable kEan13SetC;
// Sets of left-half positions 0..5 for each leading digit.
extern const PatternTable kEan13LeadingDigit;

}  // namespace stripelon
