// Small text helpers of the commands.
#pragma once

#include <string>
#include <vector>

namespace scantk_cli {

// `length` bytes as lower-case hexadecimal, two digits a byte.
std::string hex_bytes(const char* data, int length);

// A name or message on one line of text output: backslash, tab, newline,
// carriage return and the other control characters as \\, \t, \n, \r
// and \xHH, so that a name never splits a record.
std::string one_line(const std::string& text);

// The NUL-separated texts of a buffer that ends with an empty text, at
// most `limit` of them and never past `size` bytes.
std::vector<std::string> nul_separated(const char* buffer, std::size_t size, std::size_t limit = 256);

}  // namespace scantk_cli
