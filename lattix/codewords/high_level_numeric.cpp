// Numeric compaction: groups of up to 15 base-900 codewords whose decimal
// value carries a leading 1 before the digits.
#include <cstdio>

#include "codewords/high_level_decode.h"

namespace lattix {

namespace {

constexpr std::size_t kGroupCodewords = 15;
constexpr int kDigits = 46;  // 900^15 has 45 decimal digits

}  // namespace

bool convert_num_group(std::span<const std::int32_t> group, OutputArea& out) {
    // Decimal accumulator, least significant digit first. At most 15
    // codewords below 929 keep the value below 929^15 < 10^45.
    int digits[kDigits] = {};
    const std::size_t count = group.size() < kGroupCodewords ? group.size() : kGroupCodewords;
    for (std::size_t k = 0; k < count; ++k) {
        int carry = static_cast<int>(static_cast<std::uint32_t>(group[k]) % 929u);
        for (int d = 0; d < kDigits; ++d) {
            const int v = digits[d] * 900 + carry;
            digits[d] = v % 10;
            carry = v / 10;
        }
    }
    int top = kDigits - 1;
    while (top >= 0 && digits[top] == 0) --top;
    if (top < 0) return true;  // the value 0 gives no digits
    if (digits[top] != 1) return false;
    for (int d = top - 1; d >= 0; --d) out.append(static_cast<std::uint8_t>('0' + digits[d]));
    return true;
}

void convert_num(std::span<const std::int32_t> run, OutputArea& out) {
    for (std::size_t start = 0; start < run.size(); start += kGroupCodewords) {
        const std::size_t count = (run.size() - start < kGroupCodewords) ? run.size() - start : kGroupCodewords;
        if (!convert_num_group(run.subspan(start, count), out)) std::fputs("<invalid>", stdout);
    }
}

}  // namespace lattix
