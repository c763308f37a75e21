// Code 39 symbol characters (ISO/IEC 16388): nine elements (bar, space,
// bar, ...), "1" wide and "0" narrow, and the character each stands for.
#pragma once

namespace stripelon {

struct Code39Entry {
    const char* pattern;
    char character;
};

// 44 characters, then the sentinel "XXXXXXXXX" whose character is NUL.
inline constexpr int kCode39Characters = 44;
extern const Code39Entry kCode39Table[kCode39Characters + 1];

// The character of a nine-character pattern of '0' and '1', or NUL.
char lookup_code39(const char* pattern);

}  // namespace stripelon
