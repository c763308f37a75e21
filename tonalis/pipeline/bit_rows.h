// Byte flags to packed bits and back, for the mask and the answer.
#pragma once

#include <array>
#include <cstdint>

#include "common/level_bits.h"

namespace tonalis {

// out[x / 8] gets bit 7 - x % 8 set where flags[x] is non-zero, for x <
// width; the unused low bits of the last byte are 0, and no byte past the
// row's (width + 7) / 8 is written. The flags' zero pixels come from the
// level bits at level 0, in the fastest form the processor has.
void pack_flags(const std::uint8_t* flags, int width, std::uint8_t* out);

// The same through the given form's kernel of the level bits, so that the
// tests can hold every form to the flags themselves.
void pack_flags(common::level_bits::Kernel zero_bits, const std::uint8_t* flags, int width, std::uint8_t* out);

// The eight pixels of a packed byte as a word of byte masks: byte i (in
// memory order, pixel 8k + i) is 0xff where the pixel's bit is 1.
extern const std::array<std::uint64_t, 256> kByteMasks;
inline std::uint64_t byte_mask(std::uint8_t packed) { return kByteMasks[packed]; }

}  // namespace tonalis
