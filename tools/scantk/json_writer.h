// JSON objects written one key at a time: strings, numbers, booleans,
// null, arrays and nested objects. A record is one line of JSON Lines.
//
// Two kinds of string: bytes read from a symbol or payload (string(): each
// byte one character of ISO 8859-1, the symbols' own character set, the
// output ASCII), and the tool's own texts with file names in them (utf8():
// UTF-8 as it is; a byte that is not part of valid UTF-8 is written as the
// lone surrogate U+DC80 + byte - 0x80, so that Python's
// os.fsencode(json.loads(...)) gives the name's bytes back).
#pragma once

#include <string>
#include <vector>

namespace scantk_cli {

class JsonWriter {
public:
    JsonWriter& key(const std::string& name);
    JsonWriter& string(const std::string& text);
    JsonWriter& utf8(const std::string& text);
    JsonWriter& number(long long value);
    JsonWriter& number(double value, int decimals);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& strings(const std::vector<std::string>& texts);

    const std::string& text() const { return out_; }

private:
    void separate();
    std::string out_;
    bool need_comma_ = false;
};

// `text` as a JSON string literal: quotes and backslashes escaped, control
// and non-ASCII bytes as \u00XX (each byte read as Latin-1).
std::string json_string(const std::string& text);

// `text` as a JSON string literal of its UTF-8 (see JsonWriter::utf8()).
std::string json_utf8(const std::string& text);

// True when every byte of `text` belongs to a valid UTF-8 sequence.
bool is_valid_utf8(const std::string& text);

}  // namespace scantk_cli
