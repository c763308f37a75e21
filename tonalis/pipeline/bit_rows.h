// Byte flags to packed bits and back, for the mask and the answer.
#pragma once

#include <array>
#include <cstdint>

namespace tonalis {

// out[x / 8] gets bit 7 - x % 8 set where flags[x] is non-zero, for x <
// width; the unused low bits of the last byte are 0.
void pack_flags(const std::uint8_t* flags, int width, std::uint8_t* out);

// The bit order of a byte reversed (bit 0 <-> bit 7, ...).
std::uint8_t reverse_bits(unsigned byte);

// The eight pixels of a packed byte as a word of byte masks: byte i (in
// memory order, pixel 8k + i) is 0xff where the pixel's bit is 1.
extern const std::array<std::uint64_t, 256> kByteMasks;
inline std::uint64_t byte_mask(std::uint8_t packed) { return kByteMasks[packed]; }

}  // namespace tonalis
