// Byte compaction: base-900 groups of five codewords for six bytes.
#include "codewords/high_level_decode.h"

namespace lattix {

namespace {

constexpr int kModeByte6 = 924;
constexpr int kModeShiftByte = 913;

// How many codewords an ECI at run[k] takes (itself and its number), or 0
// when run[k] is a data codeword.
std::size_t eci_length(std::span<const std::int32_t> run, std::size_t k) {
    if (run[k] < 900) return 0;
    return 1 + static_cast<std::size_t>(eci_at(run, k).codewords);
}

}  // namespace

void convert_byte(std::span<const std::int32_t> run, int mode, OutputArea& out, LattixSymbolInfo* info) {
    std::size_t data = 0;
    for (std::size_t k = 0; k < run.size();) {
        const std::size_t eci = eci_length(run, k);
        data += eci == 0 ? 1 : 0;
        k += eci == 0 ? 1 : eci;
    }
    // Mode 901 keeps its last codewords as single bytes even when exactly
    // five are left; 924 and the single-codeword shift 913 group any five.
    const bool group_at_five = (mode == kModeByte6 || mode == kModeShiftByte);
    std::size_t groups = data / 5;
    if (!group_at_five && groups > 0 && data % 5 == 0) --groups;

    std::uint64_t value = 0;
    int in_group = 0;
    std::size_t taken = 0;  // data codewords converted
    for (std::size_t k = 0; k < run.size();) {
        const std::size_t eci = eci_length(run, k);
        if (eci > 0) {
            if (info != nullptr) note_eci(*info, eci_at(run, k).value, out.length);
            k += eci;
            continue;
        }
        const std::uint32_t v = static_cast<std::uint32_t>(run[k++]);
        if (taken++ < groups * 5) {
            value = value * 900u + v % 929u;
            if (++in_group == 5) {
                for (int shift = 40; shift >= 0; shift -= 8) out.append(static_cast<std::uint8_t>(value >> shift));
                value = 0;
                in_group = 0;
            }
        } else {
            out.append(static_cast<std::uint8_t>(v & 0xFF));
        }
    }
}

void convert_byte(std::span<const std::int32_t> run, int mode, OutputArea& out) {
    convert_byte(run, mode, out, nullptr);
}

}  // namespace lattix
