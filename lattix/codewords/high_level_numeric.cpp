// Numeric compaction: groups of up to 15 base-900 codewords whose decimal
// value carries a leading 1 before the digits.
#include <cstdio>

#include "codewords/high_level_decode.h"

namespace lattix {

namespace {

constexpr std::size_t kGroupCodewords = 15;
constexpr int kDigits = 46;  // 900^15 has 45 decimal digits

void convert_group(std::span<const std::int32_t> group, OutputArea& out) {
    // Decimal accumulator, least significant digit first.
    int digits[kDigits] = {};
    for (std::int32_t cw : group) {
        int carry = static_cast<int>(static_cast<std::uint32_t>(cw) % 929u);
        for (int d = 0; d < kDigits; ++d) {
            const int v = digits[d] * 900 + carry;
            digits[d] = v % 10;
            carry = v / 10;
        }
    }
    int top = kDigits - 1;
    while (top >= 0 && digits[top] == 0) --top;
    if (top < 0) return;  // the value 0 gives no digits
    if (digits[top] != 1) {
        std::fputs("<invalid>", stdout);
        return;
    }
    for (int d = top - 1; d >= 0; --d) out.append(static_cast<std::uint8_t>('0' + digits[d]));
}

}  // namespace

void convert_num(std::span<const std::int32_t> run, OutputArea& out) {
    for (std::size_t start = 0; start < run.size(); start += kGroupCodewords) {
        const std::size_t count = (run.size() - start < kGroupCodewords) ? run.size() - start : kGroupCodewords;
        convert_group(run.subspan(start, count), out);
    }
}

}  // namespace lattix
