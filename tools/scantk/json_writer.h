// JSON objects written one key at a time: strings escaped so the output is
// ASCII whatever the input, numbers, booleans, null, arrays and nested
// objects. A record is one line of JSON Lines.
#pragma once

#include <string>
#include <vector>

namespace scantk_cli {

class JsonWriter {
public:
    JsonWriter& key(const std::string& name);
    JsonWriter& string(const std::string& text);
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

}  // namespace scantk_cli
