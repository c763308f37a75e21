// The symbologies of the barcode commands by name: "ean13", "itf",
// "code39", "code128" (any case), and "any" for all four.
#pragma once

#include <string>
#include <vector>

namespace scantk_cli {

// A comma-separated list; "" or a usage error in `error`.
bool parse_types(const std::string& text, std::vector<int>& types, std::string& error);

// "ean13" for STP_EAN13, and so on.
const char* type_name(int type);

}  // namespace scantk_cli
