#include "pipeline/bit_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace tonalis {
namespace {

// 0xA0 has pixels 0 and 2 set and gives 0x0000000000ff00ff. The shift by 8 * i puts pixel i at
// memory byte i on a little-endian machine.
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

// Flags are turned to bits a chunk at a time, through words on the stack.
constexpr int kChunkWords = 64;
constexpr int kChunkPixels = 64 * kChunkWords;

// Bit i of every byte moved to bit 7 - i: the level bits give pixel 8k + i
// in bit i of byte k, the packed row wants it in bit 7 - i.
constexpr std::uint64_t reverse_in_bytes(std::uint64_t word) {
    word = (word >> 4 & 0x0f0f0f0f0f0f0f0fu) | (word & 0x0f0f0f0f0f0f0f0fu) << 4;
    word = (word >> 2 & 0x3333333333333333u) | (word & 0x3333333333333333u) << 2;
    return (word >> 1 & 0x5555555555555555u) | (word & 0x5555555555555555u) << 1;
}

// Byte k of the word (pixels 8k to 8k + 7) to out[k], for k < bytes; a
// whole word in one store where the processor keeps the low byte first.
inline void store_bytes(std::uint64_t word, int bytes, std::uint8_t* out) {
    if (std::endian::native == std::endian::little && bytes == 8) {
        std::memcpy(out, &word, 8);
        return;
    }
    for (int b = 0; b < bytes; ++b) out[b] = static_cast<std::uint8_t>(word >> (8 * b));
}

}  // namespace

// The extern declaration in the header gives this const table external linkage.
const std::array<std::uint64_t, 256> kByteMasks = make_byte_masks();

void pack_flags(const std::uint8_t* flags, int width, std::uint8_t* out) {
    pack_flags(common::level_bits::at_most, flags, width, out);
}

void pack_flags(common::level_bits::Kernel zero_bits, const std::uint8_t* flags, int width, std::uint8_t* out) {
    // Only the words the kernel writes for a chunk are read.
    std::array<std::uint64_t, kChunkWords> words;
    for (int x = 0, pixels = 0; x < width; x += pixels) {
        pixels = std::min(kChunkPixels, width - x);
        zero_bits(flags + x, pixels, 0, words.data());
        std::uint8_t* chunk_out = out + x / 8;
        for (int w = 0; w * 64 < pixels; ++w) {
            const int left = pixels - w * 64;
            const std::uint64_t set = left >= 64 ? ~words[w] : ~words[w] & ((std::uint64_t{1} << left) - 1);
            store_bytes(reverse_in_bytes(set), std::min(8, (left + 7) / 8), chunk_out + w * 8);
        }
    }
}

}  // namespace tonalis
