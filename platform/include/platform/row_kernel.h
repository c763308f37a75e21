// How the per-pixel row loops of the libraries are vectorized: each is a
// plain loop over arrays, which the compiler vectorizes, in two clones
// picked when the library loads: one for AVX2 processors and one for the
// SSE2 baseline. A kernel's result must not depend on the clone that runs:
// exact in integers, or within the error bound its caller allows for.
#pragma once

// Not under ThreadSanitizer: the clones' resolvers run while the program is
// being loaded, before its runtime is up, and its instrumentation of them
// crashes there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define SCANTK_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define SCANTK_ROW_KERNEL
#endif
