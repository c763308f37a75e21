// Helpers for building codeword sequences by hand in the high-level tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace high_level_test {

// Text codewords from base-30 value pairs (an odd count is padded with 29).
inline std::vector<std::int32_t> text(std::vector<int> values) {
    if (values.size() % 2 != 0) values.push_back(29);
    std::vector<std::int32_t> cw;
    for (std::size_t i = 0; i < values.size(); i += 2) cw.push_back(values[i] * 30 + values[i + 1]);
    return cw;
}

// Numeric codewords for a digit string: groups of up to 44 digits, each
// written as the base-900 digits of "1" followed by the group.
inline std::vector<std::int32_t> numeric(const std::string& digits) {
    std::vector<std::int32_t> cw;
    for (std::size_t start = 0; start < digits.size(); start += 44) {
        std::string number(1, '1');
        number.append(digits, start, 44);
        std::vector<std::int32_t> group;
        while (!(number.size() == 1 && number[0] == '0')) {
            // number /= 900, remainder into the group.
            std::string quotient;
            int remainder = 0;
            for (char d : number) {
                remainder = remainder * 10 + (d - '0');
                const int q = remainder / 900;
                remainder %= 900;
                if (!quotient.empty() || q != 0) quotient.push_back(static_cast<char>('0' + q));
            }
            group.insert(group.begin(), remainder);
            number = quotient.empty() ? "0" : quotient;
        }
        cw.insert(cw.end(), group.begin(), group.end());
    }
    return cw;
}

// A whole data word: length descriptor, the given codewords, then `checks`
// trailing codewords that must never be read (value 0 decodes as text "AA").
inline std::vector<std::int32_t> word(const std::vector<std::vector<std::int32_t>>& parts, int checks = 4) {
    std::vector<std::int32_t> cw = {0};
    for (const auto& part : parts) cw.insert(cw.end(), part.begin(), part.end());
    cw[0] = static_cast<std::int32_t>(cw.size());
    cw.insert(cw.end(), static_cast<std::size_t>(checks), 0);
    return cw;
}

}  // namespace high_level_test
