// Row kernels of the locator's edge map for processors with AVX-512 BW and
// VL, run only where the processor has them. The edge map's own sweep, the
// response and the thinning with its counting, takes 64 pixels at a time:
// the steps of edge_rows_avx2.inc in vectors of 64 bytes (a byte shuffle
// works within each 16 bytes, so the same nibble tables serve), with the
// thinning's choice and the far pixels as masks. Rows too short for a
// 64-pixel block, the thinning alone and the counting alone (the two-level
// map) take the 32-pixel steps of edge_rows_avx2.inc compiled for this
// target, whose 32 vector registers hold every counter and constant. On
// the rows of labels the sweep takes about 0.7 of the 32-pixel steps' time
// (bench_edge_rows_bench).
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

// Blocks of 64 pixels whose masks of far pixels are kept before they are
// added.
constexpr int kWideMaskBlocks = 8 * kNibbleBlocks;

// The shifts are taken in their zero-masked forms with every lane picked:
// the plain ones start from an undefined vector, which GCC 12 warns about.
constexpr __mmask32 kAllWords = 0xFFFFFFFFu;
constexpr __mmask8 kAllQuads = 0xFF;

ROW_KERNEL inline __m512i load64(const std::uint8_t* at) { return _mm512_loadu_si512(at); }

// The thinned values of columns x .. x + 63 (x >= 1, x + 64 <= cols - 1).
ROW_KERNEL inline __m512i thin_wide_block(const std::uint8_t* values, std::int32_t x, __m512i top) {
    const __m512i value = load64(values + x);
    const __m512i stronger = _mm512_min_epu8(load64(values + x - 1), load64(values + x + 1));
    return _mm512_mask_blend_epi8(_mm512_cmple_epu8_mask(value, stronger), top, value);
}

// The shuffle tables of the nibble counters, each repeated in the four
// 16-byte parts of a vector.
struct WideNibbleTables {
    alignas(64) std::uint8_t table[4][64];
    constexpr WideNibbleTables() : table{} {
        for (int g = 0; g < 4; ++g)
            for (int part = 0; part < 4; ++part)
                for (int i = 0; i < 16; ++i) table[g][16 * part + i] = kNibbleTables.table[g][i];
    }
};
constexpr WideNibbleTables kWideNibbleTables{};

// Column sums b + 2r + a of 32 columns in 16-bit lanes.
ROW_KERNEL inline void column_sums32(const std::uint8_t* b, const std::uint8_t* r, const std::uint8_t* a,
                                     std::int16_t* sums) {
    const __m512i wb = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
    const __m512i wr = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r)));
    const __m512i wa = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)));
    _mm512_storeu_si512(sums, _mm512_add_epi16(_mm512_add_epi16(wb, wa), _mm512_add_epi16(wr, wr)));
}

// Column sums of columns 0 .. cols - 1 (cols >= 32), the last 32 columns
// overlapping the block before them.
ROW_KERNEL void wide_column_sums(const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above,
                                 std::int32_t cols, std::int16_t* sums) {
    std::int32_t x = 0;
    for (; x + 32 <= cols; x += 32) column_sums32(below + x, row + x, above + x, sums + x);
    if (x < cols) column_sums32(below + cols - 32, row + cols - 32, above + cols - 32, sums + cols - 32);
}

// edge_block() of columns x .. x + 63 (x >= 1, x + 64 <= cols - 1).
ROW_KERNEL inline __m512i wide_edge_block(Response response, const std::int16_t* sums, const std::uint8_t* row,
                                          std::int32_t x, __m512i top) {
    if (response == Response::kFallingStep)
        return _mm512_subs_epu8(top, _mm512_subs_epu8(load64(row + x), load64(row + x + 1)));
    __m512i low = _mm512_sub_epi16(_mm512_loadu_si512(sums + x + 1), _mm512_loadu_si512(sums + x - 1));
    __m512i high = _mm512_sub_epi16(_mm512_loadu_si512(sums + x + 33), _mm512_loadu_si512(sums + x + 31));
    if (response == Response::kBothSignsKernel) {
        low = _mm512_maskz_srli_epi16(kAllWords, _mm512_abs_epi16(low), 2);
        high = _mm512_maskz_srli_epi16(kAllWords, _mm512_abs_epi16(high), 2);
        top = _mm512_set1_epi8(static_cast<char>(255));
    } else {
        const __m512i zero = _mm512_setzero_si512();
        const __m512i two = _mm512_set1_epi16(2);
        low = _mm512_maskz_srli_epi16(kAllWords,
                                      _mm512_add_epi16(_mm512_max_epi16(_mm512_sub_epi16(zero, low), zero), two), 2);
        high = _mm512_maskz_srli_epi16(kAllWords,
                                       _mm512_add_epi16(_mm512_max_epi16(_mm512_sub_epi16(zero, high), zero), two), 2);
    }
    // The pack interleaves the halves by 128-bit lane; the permutation puts
    // the columns back in order.
    const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
    const __m512i strength = _mm512_maskz_permutexvar_epi64(kAllQuads, order, _mm512_packus_epi16(low, high));
    return _mm512_subs_epu8(top, strength);
}

ROW_KERNEL void wide_edge_values(Response response, const std::uint8_t* below, const std::uint8_t* row,
                                 const std::uint8_t* above, std::int32_t cols, std::uint8_t top,
                                 std::int16_t* column_room, std::uint8_t* values) {
    const std::int32_t end = cols - 1;  // one past the last interior column
    if (end - 1 < 64) {
        edge_values(response, below, row, above, cols, top, column_room, values);
        return;
    }
    if (response != Response::kFallingStep) wide_column_sums(below, row, above, cols, column_room);
    const __m512i top_vector = _mm512_set1_epi8(static_cast<char>(top));
    std::int32_t x = 1;
    for (; x + 64 <= end; x += 64)
        _mm512_storeu_si512(values + x, wide_edge_block(response, column_room, row, x, top_vector));
    // The last block overlaps the one before it; it writes the same values.
    if (x < end)
        _mm512_storeu_si512(values + end - 64, wide_edge_block(response, column_room, row, end - 64, top_vector));
}

ROW_KERNEL inline __m512i wide_nibble_table(int g) { return _mm512_load_si512(kWideNibbleTables.table[g]); }

struct WideNibbles {
    __m512i n0, n1, n2, n3, n4, n5, n6, n7;
};

ROW_KERNEL inline WideNibbles no_wide_nibbles() {
    const __m512i zero = _mm512_setzero_si512();
    return {zero, zero, zero, zero, zero, zero, zero, zero};
}

// count_block() on 64 values.
ROW_KERNEL inline std::uint64_t count_wide_block(WideNibbles& k, __m512i block, __m512i top) {
    const __m512i distance = _mm512_sub_epi8(top, block);
    const __m512i to_index = _mm512_set1_epi8(0x78);
    const __m512i lower = _mm512_adds_epu8(distance, to_index);
    const __m512i upper = _mm512_adds_epu8(_mm512_sub_epi8(distance, _mm512_set1_epi8(8)), to_index);
    const __m512i t0 = wide_nibble_table(0), t1 = wide_nibble_table(1), t2 = wide_nibble_table(2),
                  t3 = wide_nibble_table(3);
    k.n0 = _mm512_add_epi8(k.n0, _mm512_shuffle_epi8(t0, lower));
    k.n1 = _mm512_add_epi8(k.n1, _mm512_shuffle_epi8(t1, lower));
    k.n2 = _mm512_add_epi8(k.n2, _mm512_shuffle_epi8(t2, lower));
    k.n3 = _mm512_add_epi8(k.n3, _mm512_shuffle_epi8(t3, lower));
    k.n4 = _mm512_add_epi8(k.n4, _mm512_shuffle_epi8(t0, upper));
    k.n5 = _mm512_add_epi8(k.n5, _mm512_shuffle_epi8(t1, upper));
    k.n6 = _mm512_add_epi8(k.n6, _mm512_shuffle_epi8(t2, upper));
    k.n7 = _mm512_add_epi8(k.n7, _mm512_shuffle_epi8(t3, upper));
    return _mm512_movepi8_mask(_mm512_and_si512(lower, upper));
}

// RowCounter of 64-byte sums: each 64-bit lane holds the low nibbles'
// total in its lower and the high nibbles' in its upper 32 bits.
struct WideRowCounter {
    __m512i sums[8];
    std::uint64_t far[kWideMaskBlocks];
};

ROW_KERNEL inline void add_up_wide_nibbles(const WideNibbles& k, WideRowCounter& c) {
    const __m512i low_nibbles = _mm512_set1_epi8(0x0F);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i counters[8] = {k.n0, k.n1, k.n2, k.n3, k.n4, k.n5, k.n6, k.n7};
    for (int g = 0; g < 8; ++g) {
        const __m512i low = _mm512_sad_epu8(_mm512_and_si512(counters[g], low_nibbles), zero);
        const __m512i high =
            _mm512_sad_epu8(_mm512_and_si512(_mm512_maskz_srli_epi16(kAllWords, counters[g], 4), low_nibbles), zero);
        c.sums[g] = _mm512_add_epi64(c.sums[g], _mm512_add_epi64(low, _mm512_maskz_slli_epi64(kAllQuads, high, 32)));
    }
}

inline void count_wide_far(const std::uint64_t* far, int blocks, const std::uint8_t* first, LevelTally& tally) {
    for (int b = 0; b < blocks; ++b) {
        for (std::uint64_t mask = far[b]; mask != 0; mask &= mask - 1) {
            const int i = __builtin_ctzll(mask);
            ++tally.lanes[static_cast<std::size_t>(i & 3)][first[64 * b + i]];
        }
    }
}

ROW_KERNEL inline void finish_wide_counter(const WideRowCounter& c, std::uint8_t top, LevelTally& tally) {
    for (int g = 0; g < 8; ++g) {
        alignas(64) std::uint64_t lanes[8];
        _mm512_store_si512(lanes, c.sums[g]);
        std::uint64_t low = 0, high = 0;
        for (const std::uint64_t lane : lanes) {
            low += lane & 0xFFFFFFFFu;
            high += lane >> 32;
        }
        const int distance = 2 * g;
        if (distance != 0) tally.lanes[0][static_cast<std::uint8_t>(top - distance)] += low;
        tally.lanes[0][static_cast<std::uint8_t>(top - distance - 1)] += high;
    }
}

ROW_KERNEL void thin_and_count_wide(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out,
                                    LevelTally& tally) {
    const std::int32_t end = cols - 1;
    if (end - 1 < 64) {
        thin_and_count(values, cols, top, out, tally);
        return;
    }
    const __m512i top_vector = _mm512_set1_epi8(static_cast<char>(top));
    WideRowCounter c;
    for (__m512i& sum : c.sums) sum = _mm512_setzero_si512();
    std::int32_t x = 1;
    while (x + 64 <= end) {
        const int blocks = static_cast<int>((end - x) / 64 < kWideMaskBlocks ? (end - x) / 64 : kWideMaskBlocks);
        for (int b = 0; b < blocks;) {
            WideNibbles k = no_wide_nibbles();
            for (const int run_end = b + kNibbleBlocks < blocks ? b + kNibbleBlocks : blocks; b < run_end; ++b) {
                const __m512i thinned = thin_wide_block(values, x + 64 * b, top_vector);
                _mm512_storeu_si512(out + x + 64 * b, thinned);
                c.far[b] = count_wide_block(k, thinned, top_vector);
            }
            add_up_wide_nibbles(k, c);
        }
        count_wide_far(c.far, blocks, out + x, tally);
        x += 64 * blocks;
    }
    if (x < end) {
        // The last block overlaps the one before it: the lanes already
        // counted are counted as top, which is dropped.
        const __m512i thinned = thin_wide_block(values, end - 64, top_vector);
        _mm512_storeu_si512(out + end - 64, thinned);
        const auto fresh = static_cast<unsigned>(end - x);  // 1 .. 63
        const __mmask64 keep = ~std::uint64_t{0} << (64 - fresh);
        WideNibbles k = no_wide_nibbles();
        c.far[0] = count_wide_block(k, _mm512_mask_blend_epi8(keep, top_vector, thinned), top_vector);
        add_up_wide_nibbles(k, c);
        count_wide_far(c.far, 1, out + end - 64, tally);
    }
    finish_wide_counter(c, top, tally);
}

#undef ROW_KERNEL

const Kernels kAvx512Kernels{wide_edge_values, thin, count_levels, thin_and_count_wide};

}  // namespace

const Kernels* avx512_kernels() { return &kAvx512Kernels; }

#else

const Kernels* avx512_kernels() { return nullptr; }

#endif

}  // namespace common::edge_rows
