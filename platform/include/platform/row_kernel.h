// How the row kernels of the libraries use vector instructions, one way for
// every kernel: each form of a kernel is a function compiled for its
// instruction set by a target attribute on that function alone (the rest of
// the library keeps the x86-64 baseline), and the caller runs the form the
// processor has, asked at the call.
//
// Why this way: a target attribute on the function alone never compiles an
// inline function of a header for a processor that may lack it, as a flag
// on a whole file would; nothing is resolved while the program loads, so
// the forms run under every sanitizer and with GCC and clang alike, which
// load-time clones do not; and every form can be called by name, so that
// the tests hold each one against its scalar reference on whatever machine
// runs them.
//
// Two kinds of kernel:
//   - a plain loop over arrays, which the compiler vectorizes: written once
//     as a SCANTK_ROW_LOOP function and called as
//     platform::run_row_loop<loop>(arguments...), which runs it compiled for
//     AVX-512 (BW/VL) or AVX2 where the processor has them and for the
//     baseline elsewhere (the AVX-512 form takes about 0.7 of the AVX2
//     form's time on the binarizer's loops, the baseline 1.5 times);
//   - a kernel written with intrinsics, whose steps differ by instruction
//     set: a scalar reference and one function per set (under
//     SCANTK_SIMD_X86; those beyond the SSE2 baseline marked
//     SCANTK_TARGET_AVX2 or SCANTK_TARGET_AVX512), gathered in a table of
//     the kernel's forms, with the form picked through processor_runs()
//     (plain loops, even compiled for AVX2 or AVX-512, take 2 to 4.5 times
//     the SSE2 intrinsics' time on the locator's edge map, where the
//     intrinsics' AVX-512 form takes 0.4 to 0.7 of it:
//     bench_edge_rows_bench).
//
// A kernel's result must not depend on the form that runs: exact in
// integers, or within the error bound its caller allows for. No form fuses
// a multiply and an add into one rounding (cmake/ScantkSimd.cmake).
#pragma once

#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SCANTK_SIMD_X86 1
#define SCANTK_TARGET_AVX2 __attribute__((target("avx2")))
#define SCANTK_TARGET_AVX512 __attribute__((target("avx2,avx512bw,avx512vl")))
#endif

// A plain row loop: always inlined into the form that calls it, so that
// the compiler vectorizes it for that form's instruction set.
#define SCANTK_ROW_LOOP [[gnu::always_inline]] inline

namespace platform {

// The forms a kernel may have. kSse2 is the x86-64 baseline; kAvx512 is
// AVX-512 with its byte instructions (BW) and its 128- and 256-bit forms
// (VL).
enum class SimdForm { kScalar, kSse2, kAvx2, kAvx512 };

// Whether the processor running the program has the form's instructions
// (and this build can compile them). The scalar form always runs.
inline bool processor_runs(SimdForm form) {
#if defined(SCANTK_SIMD_X86)
    switch (form) {
        case SimdForm::kScalar:
        case SimdForm::kSse2: return true;
        case SimdForm::kAvx2: return __builtin_cpu_supports("avx2");
        case SimdForm::kAvx512:
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vl");
    }
    return false;
#else
    return form == SimdForm::kScalar;
#endif
}

#if defined(SCANTK_SIMD_X86)
// The AVX-512 and AVX2 forms of a plain row loop.
template <auto Loop, class... Arguments>
SCANTK_TARGET_AVX512 decltype(auto) avx512_row_loop(Arguments&&... arguments) {
    return Loop(std::forward<Arguments>(arguments)...);
}

template <auto Loop, class... Arguments>
SCANTK_TARGET_AVX2 decltype(auto) avx2_row_loop(Arguments&&... arguments) {
    return Loop(std::forward<Arguments>(arguments)...);
}
#endif

// Runs a SCANTK_ROW_LOOP function in the widest form the processor has.
template <auto Loop, class... Arguments>
decltype(auto) run_row_loop(Arguments&&... arguments) {
#if defined(SCANTK_SIMD_X86)
#if !defined(SCANTK_ROW_LOOPS_UP_TO_AVX2)
    if (processor_runs(SimdForm::kAvx512)) return avx512_row_loop<Loop>(std::forward<Arguments>(arguments)...);
#endif
    if (processor_runs(SimdForm::kAvx2)) return avx2_row_loop<Loop>(std::forward<Arguments>(arguments)...);
#endif
    return Loop(std::forward<Arguments>(arguments)...);
}

}  // namespace platform
