// Row kernels of the locator's edge map, AVX2 forms, compiled for AVX2
// function by function (the rest of the library keeps the baseline
// target) and run only where the processor has it.
//
// The response and thinning are the SSE2 steps on 32 pixels at a time.
// Counting works on the distance d = top - value (mod 256) of each pixel:
// d = 0 is the top value, which is not counted; d = 1 .. 15 holds almost
// every other pixel of a scanned page (noise gives weak responses) and is
// counted in nibble counters, two values per byte: a byte shuffle turns d
// into 1 in the low nibble or 16 in the high nibble of the byte that counts
// it, so that one shuffle and one add count two values, and the same four
// shuffle tables serve d = 0 .. 7 and 8 .. 15 (fewer registers to hold).
// Every 15 blocks the nibbles are added up into wider sums. The few pixels
// further from the top are added to the tally one by one from a mask per
// block.
//
// The steps are written once, in edge_rows_avx2.inc;
// edge_rows_avx512.cpp compiles them again for processors with
// AVX-512 (BW and VL), where they have 32 vector registers instead of 16,
// and takes the same steps 64 pixels at a time for the edge map's sweep.
#include <cstddef>
#include <cstdint>

#include "edge_rows_forms.h"
#include "platform/row_kernel.h"

#if defined(SCANTK_SIMD_X86)
#include <immintrin.h>
#endif

namespace common::edge_rows {

#if defined(SCANTK_SIMD_X86)
namespace {

#define ROW_KERNEL SCANTK_TARGET_AVX2
#include "edge_rows_avx2.inc"
#undef ROW_KERNEL

const Kernels kAvx2Kernels{edge_values, thin, count_levels, thin_and_count};

}  // namespace

const Kernels* avx2_kernels() { return &kAvx2Kernels; }

#else

const Kernels* avx2_kernels() { return nullptr; }

#endif

}  // namespace common::edge_rows
