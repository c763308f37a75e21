// Element widths along a scan line.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "reading/codeword_classification.h"

namespace lattix {

namespace {

// The word at a time reading below takes the lowest byte as the first pixel.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// The first place from `pos` where the line's colour is no longer `light`
// (any non-zero byte is light), or the line's end. Eight pixels at a time:
// a dark run ends at the first non-zero byte, a light run at the first
// zero byte, which the lowest flag of (v - 1...1) & ~v & 8...8 marks
// exactly (only flags above the first zero can be false).
std::size_t run_end(const std::uint8_t* line, std::size_t size, std::size_t pos, bool light) {
    while (pos + 8 <= size) {
        std::uint64_t v;
        std::memcpy(&v, line + pos, 8);
        const std::uint64_t ends = light ? (v - kOnes) & ~v & kHighs : v;
        if (ends != 0) return pos + static_cast<std::size_t>(__builtin_ctzll(ends) / 8);
        pos += 8;
    }
    while (pos < size && (line[pos] != 0) == light) ++pos;
    return pos;
}

}  // namespace

ElementWidths measure_runs(std::span<const std::uint8_t> line, int start, int limit, int first_colour) {
    ElementWidths widths{};
    if (start >= limit || start < 1) return widths;
    const bool first_light = first_colour != kDarkPixel;
    std::size_t pos = static_cast<std::size_t>(start) - 1;  // column start, from 0
    for (int k = 0; k < kElementsPerCodeword; ++k) {
        const bool light = (k % 2 == 0) ? first_light : !first_light;
        const std::size_t end = pos < line.size() ? run_end(line.data(), line.size(), pos, light) : pos;
        widths[k] = static_cast<int>(end - pos);
        pos = end;
    }
    return widths;
}

// Widths totalling 34 pixels give 2.0. Eight zeros give 0, for which threshold_list returns an
// empty list.
double measured_module_width(const ElementWidths& widths) {
    double total = 0.0;
    for (int w : widths) total += w;
    return total / kModulesPerCodeword;
}

// With eight elements, position i moves to 7 - i, so even and odd positions swap roles.
ModuleCounts reversed(const ModuleCounts& counts) {
    ModuleCounts r;
    for (int i = 0; i < kElementsPerCodeword; ++i) r[i] = counts[kElementsPerCodeword - 1 - i];
    return r;
}

}  // namespace lattix
