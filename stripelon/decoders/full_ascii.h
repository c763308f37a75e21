// Code 39 full ASCII: the 128 ASCII characters written as the 43 of Code 39,
// lower case, control characters and most punctuation as pairs of "$", "%",
// "/" or "+" and a letter (ISO/IEC 16388, annex).
#pragma once

#include <string>

namespace stripelon {

// The text the pairs of `raw` stand for; false (and `out` unchanged) when
// some "$", "%", "/" or "+" starts no valid pair, or a pair stands for NUL
// (which the codeline cannot hold): the text is then plain Code 39.
bool expand_full_ascii(const std::string& raw, std::string& out);

// Expands every text of a codeline (texts each ended by a NUL, one more NUL
// at the end) in place where it is full ASCII; the others stay.
void expand_codeline_full_ascii(char* codeline);

}  // namespace stripelon
