// The pixels of an 8-bit row at or below a level, as bits: the locator's
// edge pixels of a thinned map row and, complemented, Stripelon's light
// cells of a slice row. The later steps of both work on 64 pixels a word.
//
// A scalar reference form and vector forms that give the same bits for
// every input: SSE2 (the x86-64 baseline), AVX2 and AVX-512 BW/VL, each
// taken only where the processor has it. bench_level_bits_bench times them.
#pragma once

#include <cstdint>

#include "platform/row_kernel.h"

namespace common::level_bits {

using Form = platform::SimdForm;

// Sets bit x of bits[x / 64] when row[x] <= level, for x < cols, and
// clears the others: writes the (cols + 63) / 64 words that hold the row,
// bits beyond cols clear. A level below 0 sets no bit, one of 255 or more
// every bit. cols >= 0.
using Kernel = void (*)(const std::uint8_t* row, std::int32_t cols, int level, std::uint64_t* bits);

// A form's kernel, or null where this build or the processor lacks it.
Kernel kernel(Form form);

// The bits of the row in the fastest form the processor has.
void at_most(const std::uint8_t* row, std::int32_t cols, int level, std::uint64_t* bits);

}  // namespace common::level_bits
