#include "pipeline/bit_rows.h"

#include <array>

#include <opencv2/core/hal/intrin.hpp>

namespace tonalis {
namespace {

constexpr std::array<std::uint8_t, 256> make_reversed() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        for (int bit = 0; bit < 8; ++bit) r |= ((b >> bit) & 1u) << (7 - bit);
        table[b] = static_cast<std::uint8_t>(r);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kReversed = make_reversed();

constexpr std::array<std::uint64_t, 256> make_byte_masks() {
    std::array<std::uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint64_t m = 0;
        for (int i = 0; i < 8; ++i) {
            if ((b >> (7 - i)) & 1u) m |= std::uint64_t{0xff} << (8 * i);
        }
        table[b] = m;
    }
    return table;
}

}  // namespace

const std::array<std::uint64_t, 256> kByteMasks = make_byte_masks();

std::uint8_t reverse_bits(unsigned byte) { return kReversed[byte & 0xffu]; }

void pack_flags(const std::uint8_t* flags, int width, std::uint8_t* out) {
    int x = 0;
#if CV_SIMD128
    // The sign mask gives pixel x + i in bit i; the packed byte wants it in
    // bit 7 - i.
    for (; x + 16 <= width; x += 16) {
        const unsigned bits = static_cast<unsigned>(cv::v_signmask(cv::v_load(flags + x) != cv::v_setzero_u8()));
        out[x >> 3] = kReversed[bits & 0xffu];
        out[(x >> 3) + 1] = kReversed[bits >> 8];
    }
#endif
    for (; x + 8 <= width; x += 8) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) byte |= unsigned{flags[x + bit] != 0} << (7 - bit);
        out[x >> 3] = static_cast<std::uint8_t>(byte);
    }
    if (x < width) {
        unsigned byte = 0;
        for (int bit = 0; x + bit < width; ++bit) byte |= unsigned{flags[x + bit] != 0} << (7 - bit);
        out[x >> 3] = static_cast<std::uint8_t>(byte);
    }
}

}  // namespace tonalis
