// Small text helpers shared by the subcommands.
#pragma once

#include <string>

namespace scantk_cli {

// `text` as a JSON string literal: quotes and backslashes escaped, control
// and non-ASCII bytes as \u00XX, so the output is ASCII whatever the input.
std::string json_string(const std::string& text);

// `length` bytes as lower-case hexadecimal, two digits a byte.
std::string hex_bytes(const char* data, int length);

// A whole decimal number between low and high; false for anything else.
bool parse_int(const char* text, long low, long high, int& out);

// The Stripelon symbology of "ean13", "itf", "code39" or "code128", or 0.
int barcode_type_of(const char* name);

}  // namespace scantk_cli
