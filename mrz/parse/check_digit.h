// The 7-3-1 check digit of the zone: every character has a value (digits
// their own, A to Z 10 to 35, the filler 0), the values are weighted 7, 3,
// 1, 7, 3, 1, ... from the left and the digit is their sum modulo 10.
#pragma once

#include <optional>
#include <string_view>

namespace mrz {

// The value of one zone character, or nothing for a character outside
// the set (an unread '?').
std::optional<int> character_value(char c);

// The check digit of the characters, or nothing when one of them is
// outside the set.
std::optional<int> check_digit(std::string_view characters);

// The same over several pieces taken as one run of characters (the
// composite digit covers parts of two lines), the weights running on
// from one piece to the next.
std::optional<int> check_digit_of_pieces(const std::string_view* pieces, int count);

}  // namespace mrz
