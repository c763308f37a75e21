// The vector forms of the edge-map row kernels, one file per instruction
// set; edge_rows.cpp picks among them.
#pragma once

#include "common/locator/edge_rows.h"

namespace common::edge_rows {

// Null when the build has no such form. The AVX2 and AVX-512 forms may
// only run once the processor is known to have those instructions.
const Kernels* sse2_kernels();
const Kernels* avx2_kernels();
const Kernels* avx512_kernels();

}  // namespace common::edge_rows
