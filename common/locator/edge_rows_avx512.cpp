// Row kernels of the locator's edge map: the AVX2 steps of
// edge_rows_avx2.inc compiled for processors with AVX-512 BW and
// VL, run only where the processor has them. The vectors stay 32 pixels
// wide; what the target adds is 32 vector registers instead of 16, so the
// eight nibble counters, the shuffle tables and the constants all stay in
// registers (about a tenth less time for the edge map than the AVX2 form
// on the machine that measured it).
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

#define ROW_KERNEL SCANTK_TARGET_AVX512
#include "edge_rows_avx2.inc"
#undef ROW_KERNEL

const Kernels kAvx512Kernels{edge_values, thin, count_levels, thin_and_count};

}  // namespace

const Kernels* avx512_kernels() { return &kAvx512Kernels; }

#else

const Kernels* avx512_kernels() { return nullptr; }

#endif

}  // namespace common::edge_rows
