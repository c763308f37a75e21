// How the row kernels are vectorized: each is a plain loop over arrays,
// which the compiler vectorizes (the library is built at -O3), in two
// clones picked when the library loads: one for AVX2 processors and one
// for the SSE2 baseline. Every kernel's result is exact (integers) or
// within the error bound its caller allows for, whichever clone runs.
#pragma once

// Not under ThreadSanitizer: the clones' resolvers run while the program is
// being loaded, before its runtime is up, and its instrumentation of them
// crashes there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define TONALIS_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define TONALIS_ROW_KERNEL
#endif
