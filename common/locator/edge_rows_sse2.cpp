// Row kernels of the locator's edge map, SSE2 forms.
//
// They work on 16 pixels at a time: kernel sums in 16-bit lanes
// (|sum| <= 4 * 255 fits) as differences of column sums b + 2r + a, each
// computed once, edge values, thinning and the step response in
// 8-bit lanes with saturating arithmetic, so no pixel takes a branch.
// Counting keeps the seven values nearest the top (where almost every
// pixel of a scanned page lies) in byte counters, one compare per value
// and block; the few other pixels are added to the tally one by one.
#include <algorithm>
#include <cstddef>

#include "edge_rows_forms.h"
#include "platform/row_kernel.h"

#if defined(SCANTK_SIMD_X86)
#include <emmintrin.h>
#endif

namespace common::edge_rows {

#if defined(SCANTK_SIMD_X86)
namespace {

inline __m128i load(const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
inline void store(std::uint8_t* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }

// Column sums b + 2r + a of columns 0 .. cols - 1 in 16-bit lanes.
void column_sums(const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above, std::int32_t cols,
                 std::int16_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    std::int32_t x = 0;
    for (; x + 16 <= cols; x += 16) {
        const __m128i b = load(below + x), r = load(row + x), a = load(above + x);
        const __m128i low = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(a, zero)),
                                          _mm_slli_epi16(_mm_unpacklo_epi8(r, zero), 1));
        const __m128i high = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(a, zero)),
                                           _mm_slli_epi16(_mm_unpackhi_epi8(r, zero), 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + x), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + x + 8), high);
    }
    for (; x < cols; ++x) sums[x] = static_cast<std::int16_t>(below[x] + 2 * row[x] + above[x]);
}

// The same for cols >= 16, the last block overlapping the one before it.
void column_sums_wide(const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above, std::int32_t cols,
                      std::int16_t* sums) {
    const std::int32_t whole = cols / 16 * 16;
    column_sums(below, row, above, whole, sums);
    if (whole < cols) column_sums(below + cols - 16, row + cols - 16, above + cols - 16, 16, sums + cols - 16);
}

inline __m128i load16(const std::int16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Edge values of columns x .. x + 15 (x >= 1, x + 16 <= cols - 1) from the
// column sums (kernel responses) or the row itself (the step response).
inline __m128i edge_block(Response response, const std::int16_t* sums, const std::uint8_t* row, std::int32_t x,
                          __m128i top) {
    if (response == Response::kFallingStep) return _mm_subs_epu8(top, _mm_subs_epu8(load(row + x), load(row + x + 1)));
    // Kernel sums: right column minus left column.
    __m128i low = _mm_sub_epi16(load16(sums + x + 1), load16(sums + x - 1));
    __m128i high = _mm_sub_epi16(load16(sums + x + 9), load16(sums + x + 7));
    const __m128i zero = _mm_setzero_si128();
    if (response == Response::kBothSignsKernel) {
        low = _mm_srli_epi16(_mm_max_epi16(low, _mm_sub_epi16(zero, low)), 2);
        high = _mm_srli_epi16(_mm_max_epi16(high, _mm_sub_epi16(zero, high)), 2);
        return _mm_subs_epu8(_mm_set1_epi8(static_cast<char>(255)), _mm_packus_epi16(low, high));
    }
    const __m128i two = _mm_set1_epi16(2);
    low = _mm_srli_epi16(_mm_add_epi16(_mm_max_epi16(_mm_sub_epi16(zero, low), zero), two), 2);
    high = _mm_srli_epi16(_mm_add_epi16(_mm_max_epi16(_mm_sub_epi16(zero, high), zero), two), 2);
    return _mm_subs_epu8(top, _mm_packus_epi16(low, high));
}

inline __m128i thin_block(const std::uint8_t* values, std::int32_t x, __m128i top) {
    const __m128i value = load(values + x);
    const __m128i stronger = _mm_min_epu8(load(values + x - 1), load(values + x + 1));
    const __m128i keep = _mm_cmpeq_epi8(_mm_min_epu8(stronger, value), value);  // value <= stronger
    return _mm_or_si128(_mm_and_si128(keep, value), _mm_andnot_si128(keep, top));
}

// Adds the pixels of a block picked by `mask` (bit i = pixel i) one by one.
inline void count_masked(const std::uint8_t* block, int mask, LevelTally& tally) {
    do {
        const int i = __builtin_ctz(static_cast<unsigned>(mask));
        ++tally.lanes[static_cast<std::size_t>(i & 3)][block[i]];
        mask &= mask - 1;
    } while (mask != 0);
}

void edge_values(Response response, const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above,
                 std::int32_t cols, std::uint8_t top, std::int16_t* column_room, std::uint8_t* values) {
    const std::int32_t end = cols - 1;  // one past the last interior column
    if (end - 1 < 16) {
        scalar::edge_values(response, below, row, above, cols, top, values);
        return;
    }
    if (response != Response::kFallingStep) column_sums_wide(below, row, above, cols, column_room);
    const __m128i top_vector = _mm_set1_epi8(static_cast<char>(top));
    std::int32_t x = 1;
    for (; x + 16 <= end; x += 16) store(values + x, edge_block(response, column_room, row, x, top_vector));
    // The last block overlaps the one before it; it writes the same values.
    if (x < end) store(values + end - 16, edge_block(response, column_room, row, end - 16, top_vector));
}

void thin(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out) {
    const std::int32_t end = cols - 1;
    if (end - 1 < 16) {
        scalar::thin(values, cols, top, out);
        return;
    }
    const __m128i top_vector = _mm_set1_epi8(static_cast<char>(top));
    std::int32_t x = 1;
    for (; x + 16 <= end; x += 16) store(out + x, thin_block(values, x, top_vector));
    if (x < end) store(out + end - 16, thin_block(values, end - 16, top_vector));
}

void count_levels(const std::uint8_t* row, std::int32_t cols, std::uint8_t top, LevelTally& tally) {
    if (cols < 16) {
        scalar::count_levels(row, cols, top, tally);
        return;
    }
    // Byte counters of the seven values top - 7 .. top - 1 (mod 256), the
    // window; a counter takes at most 255 blocks between two flushes.
    const __m128i zero = _mm_setzero_si128();
    const __m128i base = _mm_set1_epi8(static_cast<char>(top - 7));
    __m128i counters[7];
    for (__m128i& c : counters) c = zero;
    // The masks of the pixels outside the window, block by block; they are
    // added once the vector loop over up to 255 blocks is done, so that the
    // loop itself makes no call and keeps its counters in registers.
    std::uint16_t others[255];
    auto count_block = [&](__m128i block) {
        const __m128i offset = _mm_sub_epi8(block, base);  // 0 .. 7 inside the window, 7 is top
        for (int k = 0; k < 7; ++k)
            counters[k] = _mm_sub_epi8(counters[k], _mm_cmpeq_epi8(offset, _mm_set1_epi8(static_cast<char>(k))));
        const __m128i inside = _mm_cmpeq_epi8(_mm_subs_epu8(offset, _mm_set1_epi8(7)), zero);
        return static_cast<std::uint16_t>(~_mm_movemask_epi8(inside));
    };
    auto flush = [&](const std::uint8_t* first, int blocks) {
        for (int k = 0; k < 7; ++k) {
            const __m128i sums = _mm_sad_epu8(counters[k], zero);
            tally.lanes[0][static_cast<std::uint8_t>(top - 7 + k)] +=
                static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
            counters[k] = zero;
        }
        for (int b = 0; b < blocks; ++b)
            if (others[b] != 0) count_masked(first + 16 * b, others[b], tally);
    };
    std::int32_t x = 0;
    while (x + 16 <= cols) {
        const int blocks = std::min<std::int32_t>(255, (cols - x) / 16);
        for (int b = 0; b < blocks; ++b) others[b] = count_block(load(row + x + 16 * b));
        flush(row + x, blocks);
        x += 16 * blocks;
    }
    if (x < cols) {
        // The last block overlaps counted pixels; those lanes count as top.
        const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i fresh = _mm_cmpgt_epi8(lanes, _mm_set1_epi8(static_cast<char>(15 - (cols - x))));
        const __m128i block = load(row + cols - 16);
        others[0] = count_block(
            _mm_or_si128(_mm_and_si128(fresh, block), _mm_andnot_si128(fresh, _mm_set1_epi8(static_cast<char>(top)))));
        flush(row + cols - 16, 1);
    }
}

void thin_and_count(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out,
                    LevelTally& tally) {
    thin(values, cols, top, out);
    count_levels(out + 1, cols - 2, top, tally);
}

const Kernels kSse2Kernels{edge_values, thin, count_levels, thin_and_count};

}  // namespace

const Kernels* sse2_kernels() { return &kSse2Kernels; }

#else

const Kernels* sse2_kernels() { return nullptr; }

#endif

}  // namespace common::edge_rows
