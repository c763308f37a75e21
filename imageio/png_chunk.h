// Writing PNG chunks: the stream's big-endian words and a chunk's check
// sum. A chunk is its data length (4 bytes), its type (4), the data and
// the CRC-32 of type and data (4).
#pragma once

#include <cstddef>
#include <cstdint>

namespace imageio {

// Stores a 32-bit word big-endian in the four bytes at `at`.
void put_be32(std::uint8_t* at, std::uint32_t value);

// Writes the CRC of a chunk whose length, type and data are in place at
// `chunk` (its first byte), after the data. The caller owns the
// 12 + length bytes.
void seal_png_chunk(std::uint8_t* chunk);

}  // namespace imageio
