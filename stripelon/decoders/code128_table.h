// Code 128 symbol characters (ISO/IEC 15417).
//
// Characters are recognised by their edge-to-similar-edge measures: for the
// six widths s0..s5 of a character (11 modules), e1 = s0 + s1, e2 = s1 + s2,
// e3 = s2 + s3 and e4 = s3 + s4, each 2 to 7 modules. The value of a
// measure set is kept in a sparse table indexed by 4 M + 6 e3 + e4 - 14,
// with M = 9 e2 + an offset that depends on e1; cells that hold no symbol
// are 254. The bar modules s0 + s2 + s4 of each value check the reading.
#pragma once

#include <cstdint>

namespace stripelon {

inline constexpr int kCode128Values = 107;  // 0..105 and the stop 106
inline constexpr int kCode128IndexSize = 829;
inline constexpr std::uint8_t kCode128NoSymbol = 254;

inline constexpr int kCode128StartA = 103;
inline constexpr int kCode128StartB = 104;
inline constexpr int kCode128StartC = 105;
inline constexpr int kCode128Stop = 106;

// Module widths of each value, bar first; the stop has a seventh element
// (a final 2-module bar), given here by its first six.
extern const std::uint8_t kCode128Widths[kCode128Values][6];

// Bar modules (4, 6 or 8) of a value 0..106.
int code128_bar_modules(int value);

// The sparse index of the measures (kCode128IndexSize cells), built from
// the widths; kCode128NoSymbol where no symbol has the measures.
const std::uint8_t* code128_index();

// Position of a measure set in the sparse index, or -1 when e1..e4 lie
// outside 2..7 or the position outside the table.
int code128_index_position(int e1, int e2, int e3, int e4);

// The value of a measure set, or kCode128NoSymbol.
int lookup_code128(int e1, int e2, int e3, int e4);

}  // namespace stripelon
