// The forms of the level bits. Each vector form builds a word of 64 pixels
// in registers and stores it once; a row's last, partial word is taken from
// the 64 pixels that end the row (overlapping the word before), shifted
// down to the pixels not yet taken, so no form reads past the row. Rows
// under 64 pixels are left to the scalar form, except in AVX-512, whose
// masked load reads only the pixels of the row.
#include "common/level_bits.h"

#include <algorithm>
#include <cstddef>

#if defined(SCANTK_SIMD_X86)
#include <immintrin.h>
#endif

namespace common::level_bits {
namespace {

std::size_t words_of(std::int32_t cols) { return (static_cast<std::size_t>(cols) + 63) / 64; }

void scalar_at_most(const std::uint8_t* row, std::int32_t cols, int level, std::uint64_t* bits) {
    std::fill_n(bits, words_of(cols), 0);
    if (level < 0) return;
    for (std::int32_t x = 0; x < cols; ++x)
        if (row[x] <= level) bits[static_cast<std::size_t>(x) >> 6] |= std::uint64_t{1} << (x & 63);
}

// The level as the unsigned byte that vector compares take.
std::uint8_t byte_level(int level) { return static_cast<std::uint8_t>(std::min(level, 255)); }

// The bits of the row's last pixels from x on (0 < cols - x < 64) in the
// word of the 64 pixels that end the row.
inline std::uint64_t last_word(std::uint64_t ending_word, std::int32_t cols, std::int32_t x) {
    return ending_word >> (64 - (cols - x));
}

#if defined(SCANTK_SIMD_X86)

// A pixel is at most the level where the unsigned minimum with it leaves
// the pixel as it is.
inline std::uint64_t sse2_bits16(const std::uint8_t* at, __m128i level) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, level), v)));
}

void sse2_at_most(const std::uint8_t* row, std::int32_t cols, int level, std::uint64_t* bits) {
    if (level < 0 || cols < 64) return scalar_at_most(row, cols, level, bits);
    const __m128i limit = _mm_set1_epi8(static_cast<char>(byte_level(level)));
    const auto word = [row, limit](std::int32_t x) {
        return sse2_bits16(row + x, limit) | sse2_bits16(row + x + 16, limit) << 16 |
               sse2_bits16(row + x + 32, limit) << 32 | sse2_bits16(row + x + 48, limit) << 48;
    };
    std::int32_t x = 0;
    std::size_t w = 0;
    for (; x + 64 <= cols; x += 64) bits[w++] = word(x);
    if (x < cols) bits[w] = last_word(word(cols - 64), cols, x);
}

SCANTK_TARGET_AVX2 inline std::uint64_t avx2_bits32(const std::uint8_t* at, __m256i level) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, level), v)));
}

SCANTK_TARGET_AVX2 void avx2_at_most(const std::uint8_t* row, std::int32_t cols, int level, std::uint64_t* bits) {
    if (level < 0 || cols < 64) return scalar_at_most(row, cols, level, bits);
    const __m256i limit = _mm256_set1_epi8(static_cast<char>(byte_level(level)));
    std::int32_t x = 0;
    std::size_t w = 0;
    for (; x + 64 <= cols; x += 64) bits[w++] = avx2_bits32(row + x, limit) | avx2_bits32(row + x + 32, limit) << 32;
    if (x < cols) {
        const std::uint8_t* end = row + cols - 64;
        bits[w] = last_word(avx2_bits32(end, limit) | avx2_bits32(end + 32, limit) << 32, cols, x);
    }
}

SCANTK_TARGET_AVX512 void avx512_at_most(const std::uint8_t* row, std::int32_t cols, int level, std::uint64_t* bits) {
    if (level < 0) return scalar_at_most(row, cols, level, bits);
    const __m512i limit = _mm512_set1_epi8(static_cast<char>(byte_level(level)));
    std::int32_t x = 0;
    std::size_t w = 0;
    for (; x + 64 <= cols; x += 64) bits[w++] = _mm512_cmple_epu8_mask(_mm512_loadu_si512(row + x), limit);
    if (x < cols) {
        const __mmask64 inside = (__mmask64{1} << (cols - x)) - 1;
        bits[w] = _mm512_mask_cmple_epu8_mask(inside, _mm512_maskz_loadu_epi8(inside, row + x), limit);
    }
}

#endif

}  // namespace

Kernel kernel(Form form) {
#if defined(SCANTK_SIMD_X86)
    switch (form) {
        case Form::kScalar: return scalar_at_most;
        case Form::kSse2: return sse2_at_most;
        case Form::kAvx2: return platform::processor_runs(form) ? avx2_at_most : nullptr;
        case Form::kAvx512: return platform::processor_runs(form) ? avx512_at_most : nullptr;
    }
    return nullptr;
#else
    return form == Form::kScalar ? scalar_at_most : nullptr;
#endif
}

void at_most(const std::uint8_t* row, std::int32_t cols, int level, std::uint64_t* bits) {
    for (const Form form : {Form::kAvx512, Form::kAvx2, Form::kSse2})
        if (const Kernel fast = kernel(form)) return fast(row, cols, level, bits);
    scalar_at_most(row, cols, level, bits);
}

}  // namespace common::level_bits
