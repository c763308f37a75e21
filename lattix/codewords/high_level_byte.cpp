// Byte compaction: base-900 groups of five codewords for six bytes.
#include "codewords/high_level_decode.h"

namespace lattix {

void convert_byte(std::span<const std::int32_t> run, int mode, OutputArea& out) {
    // Mode 901 keeps its last codewords as single bytes even when exactly
    // five are left; 924 and the single-codeword shift 913 group any five.
    const bool group_at_five = (mode == 924 || mode == 913);
    std::size_t i = 0;
    auto remaining = [&] { return run.size() - i; };
    while (group_at_five ? remaining() >= 5 : remaining() > 5) {
        std::uint64_t value = 0;
        for (int k = 0; k < 5; ++k) value = value * 900u + static_cast<std::uint32_t>(run[i + k]) % 929u;
        i += 5;
        for (int shift = 40; shift >= 0; shift -= 8) out.append(static_cast<std::uint8_t>(value >> shift));
    }
    for (; i < run.size(); ++i) out.append(static_cast<std::uint8_t>(run[i] & 0xFF));
}

}  // namespace lattix
