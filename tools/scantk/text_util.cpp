#include "text_util.h"

#include <cstring>

namespace scantk_cli {

std::string hex_bytes(const char* data, int length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    if (data == nullptr || length <= 0) return out;
    out.reserve(static_cast<std::size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::string one_line(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    static const char digits[] = "0123456789abcdef";
                    out += "\\x";
                    out += digits[c >> 4];
                    out += digits[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::vector<std::string> nul_separated(const char* buffer, std::size_t size, std::size_t limit) {
    std::vector<std::string> texts;
    if (buffer == nullptr) return texts;
    std::size_t at = 0;
    while (at < size && buffer[at] != '\0' && texts.size() < limit) {
        const void* end = std::memchr(buffer + at, '\0', size - at);
        const std::size_t n = end ? static_cast<std::size_t>(static_cast<const char*>(end) - (buffer + at)) : size - at;
        texts.emplace_back(buffer + at, n);
        at += n + 1;
    }
    return texts;
}

}  // namespace scantk_cli
