#include "json_writer.h"

#include <cmath>
#include <cstdio>

namespace scantk_cli {

namespace {

// The length of the valid UTF-8 sequence at text[at] (no overlong forms,
// no surrogates, nothing above U+10FFFF), or 0.
std::size_t utf8_length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const auto follows = [&](std::size_t k, unsigned char low, unsigned char high) {
        return at + k < text.size() && byte(k) >= low && byte(k) <= high;
    };
    const unsigned char c = byte(0);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

void escape_ascii(unsigned char c, std::string& out) {
    char buf[8];
    if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
    } else {
        out += static_cast<char>(c);
    }
}

}  // namespace

bool is_valid_utf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = utf8_length(text, at);
        if (n == 0) return false;
        at += n;
    }
    return true;
}

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c < 0x80) {
            escape_ascii(c, out);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string json_utf8(const std::string& text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = utf8_length(text, at);
        if (n == 1) {
            escape_ascii(static_cast<unsigned char>(text[at]), out);
        } else if (n > 1) {
            out.append(text, at, n);
        } else {  // a stray byte, as Python's surrogateescape writes it
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", 0xDC00 + static_cast<unsigned char>(text[at]));
            out += buf;
        }
        at += n == 0 ? 1 : n;
    }
    return out + "\"";
}

void JsonWriter::separate() {
    if (need_comma_) out_ += ", ";
    need_comma_ = true;
}

JsonWriter& JsonWriter::key(const std::string& name) {
    separate();
    out_ += json_string(name) + ": ";
    need_comma_ = false;
    return *this;
}

JsonWriter& JsonWriter::string(const std::string& text) {
    separate();
    out_ += json_string(text);
    return *this;
}

JsonWriter& JsonWriter::utf8(const std::string& text) {
    separate();
    out_ += json_utf8(text);
    return *this;
}

JsonWriter& JsonWriter::number(long long value) {
    separate();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::number(double value, int decimals) {
    separate();
    if (!std::isfinite(value)) {
        out_ += "null";
        return *this;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    out_ += buf;
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::begin_object() {
    separate();
    out_ += '{';
    need_comma_ = false;
    return *this;
}

JsonWriter& JsonWriter::end_object() {
    out_ += '}';
    need_comma_ = true;
    return *this;
}

JsonWriter& JsonWriter::begin_array() {
    separate();
    out_ += '[';
    need_comma_ = false;
    return *this;
}

JsonWriter& JsonWriter::end_array() {
    out_ += ']';
    need_comma_ = true;
    return *this;
}

JsonWriter& JsonWriter::strings(const std::vector<std::string>& texts) {
    begin_array();
    for (const std::string& t : texts) string(t);
    return end_array();
}

}  // namespace scantk_cli
