// Interleaved 2 of 5 digit patterns (ISO/IEC 16390): five elements, "1" for
// wide and "0" for narrow, for the digits 0 to 9.
#pragma once

namespace stripelon {

extern const char* const kItfPatterns[10];

// The digit of a five-element pattern (bit 4 = first element, 1 = wide),
// or -1 when no digit has it.
int lookup_itf(unsigned pattern);

}  // namespace stripelon
