#include "cli_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "stripelon.h"

namespace scantk_cli {

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string hex_bytes(const char* data, int length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    if (length <= 0) return out;
    out.reserve(static_cast<std::size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

bool parse_int(const char* text, long low, long high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

int barcode_type_of(const char* name) {
    const struct {
        const char* name;
        int type;
    } types[] = {{"ean13", STP_EAN13}, {"itf", STP_ITF}, {"code39", STP_CODE39}, {"code128", STP_CODE128}};
    for (const auto& t : types)
        if (std::strcmp(name, t.name) == 0) return t.type;
    return 0;
}

}  // namespace scantk_cli
