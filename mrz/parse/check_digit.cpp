#include "parse/check_digit.h"

namespace mrz {

std::optional<int> character_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c == '<') return 0;
    return std::nullopt;
}

std::optional<int> check_digit_of_pieces(const std::string_view* pieces, int count) {
    static constexpr int kWeights[3] = {7, 3, 1};
    int sum = 0;
    int position = 0;
    for (int p = 0; p < count; ++p) {
        for (char c : pieces[p]) {
            const auto value = character_value(c);
            if (!value) return std::nullopt;
            sum += *value * kWeights[position % 3];
            ++position;
        }
    }
    return sum % 10;
}

std::optional<int> check_digit(std::string_view characters) { return check_digit_of_pieces(&characters, 1); }

}  // namespace mrz
