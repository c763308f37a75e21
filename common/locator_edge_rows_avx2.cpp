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
// No function of the standard library is used here: an inline one would be
// compiled for AVX2 too and could be the copy the linker keeps for the
// whole program.
#include <cstddef>

#include "locator_edge_rows_forms.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SCANTK_EDGE_ROWS_AVX2 1
#include <immintrin.h>
#endif

namespace common::edge_rows {

#if defined(SCANTK_EDGE_ROWS_AVX2)
namespace {

#define AVX2_KERNEL __attribute__((target("avx2")))

AVX2_KERNEL inline __m256i load(const std::uint8_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
AVX2_KERNEL inline __m256i load16(const std::int16_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
AVX2_KERNEL inline void store(std::uint8_t* at, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v); }

// Column sums b + 2r + a of 16 columns in 16-bit lanes.
AVX2_KERNEL inline void column_sums16(const std::uint8_t* b, const std::uint8_t* r, const std::uint8_t* a,
                                      std::int16_t* sums) {
    const __m256i wb = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    const __m256i wr = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r)));
    const __m256i wa = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums),
                        _mm256_add_epi16(_mm256_add_epi16(wb, wa), _mm256_slli_epi16(wr, 1)));
}

// Column sums b + 2r + a of columns 0 .. cols - 1 (cols >= 16) in 16-bit
// lanes, the last 16 columns overlapping the block before them.
AVX2_KERNEL void column_sums(const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above,
                             std::int32_t cols, std::int16_t* sums) {
    std::int32_t x = 0;
    for (; x + 16 <= cols; x += 16) column_sums16(below + x, row + x, above + x, sums + x);
    if (x < cols) column_sums16(below + cols - 16, row + cols - 16, above + cols - 16, sums + cols - 16);
}

// Edge values of columns x .. x + 31 (x >= 1, x + 32 <= cols - 1).
AVX2_KERNEL inline __m256i edge_block(Response response, const std::int16_t* sums, const std::uint8_t* row,
                                      std::int32_t x, __m256i top) {
    if (response == Response::kFallingStep)
        return _mm256_subs_epu8(top, _mm256_subs_epu8(load(row + x), load(row + x + 1)));
    // Kernel sums: right column minus left column, 16 columns per half.
    __m256i low = _mm256_sub_epi16(load16(sums + x + 1), load16(sums + x - 1));
    __m256i high = _mm256_sub_epi16(load16(sums + x + 17), load16(sums + x + 15));
    __m256i strength;
    if (response == Response::kBothSignsKernel) {
        low = _mm256_srli_epi16(_mm256_abs_epi16(low), 2);
        high = _mm256_srli_epi16(_mm256_abs_epi16(high), 2);
        top = _mm256_set1_epi8(static_cast<char>(255));
    } else {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i two = _mm256_set1_epi16(2);
        low = _mm256_srli_epi16(_mm256_add_epi16(_mm256_max_epi16(_mm256_sub_epi16(zero, low), zero), two), 2);
        high = _mm256_srli_epi16(_mm256_add_epi16(_mm256_max_epi16(_mm256_sub_epi16(zero, high), zero), two), 2);
    }
    // The pack interleaves the halves by 128-bit lane; the permutation puts
    // the columns back in order.
    strength = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
    return _mm256_subs_epu8(top, strength);
}

AVX2_KERNEL void edge_values(Response response, const std::uint8_t* below, const std::uint8_t* row,
                             const std::uint8_t* above, std::int32_t cols, std::uint8_t top, std::int16_t* column_room,
                             std::uint8_t* values) {
    const std::int32_t end = cols - 1;  // one past the last interior column
    if (end - 1 < 32) {
        scalar::edge_values(response, below, row, above, cols, top, values);
        return;
    }
    if (response != Response::kFallingStep) column_sums(below, row, above, cols, column_room);
    const __m256i top_vector = _mm256_set1_epi8(static_cast<char>(top));
    std::int32_t x = 1;
    for (; x + 32 <= end; x += 32) store(values + x, edge_block(response, column_room, row, x, top_vector));
    // The last block overlaps the one before it; it writes the same values.
    if (x < end) store(values + end - 32, edge_block(response, column_room, row, end - 32, top_vector));
}

AVX2_KERNEL inline __m256i thin_block(const std::uint8_t* values, std::int32_t x, __m256i top) {
    const __m256i value = load(values + x);
    const __m256i stronger = _mm256_min_epu8(load(values + x - 1), load(values + x + 1));
    const __m256i keep = _mm256_cmpeq_epi8(_mm256_min_epu8(stronger, value), value);  // value <= stronger
    return _mm256_blendv_epi8(top, value, keep);
}

AVX2_KERNEL void thin(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out) {
    const std::int32_t end = cols - 1;
    if (end - 1 < 32) {
        scalar::thin(values, cols, top, out);
        return;
    }
    const __m256i top_vector = _mm256_set1_epi8(static_cast<char>(top));
    std::int32_t x = 1;
    for (; x + 32 <= end; x += 32) store(out + x, thin_block(values, x, top_vector));
    if (x < end) store(out + end - 32, thin_block(values, end - 32, top_vector));
}

// Blocks between two additions of the nibble counters: a lane adds at
// most 1 to one nibble per block, and a nibble holds 15.
constexpr int kNibbleBlocks = 15;
// Blocks whose masks of far pixels are kept before they are added.
constexpr int kMaskBlocks = 16 * kNibbleBlocks;

// Shuffle table g (0 .. 3), read at 8 + k for distance k of a half: 1 for
// k = 2g, 16 for k = 2g + 1. The four tables serve both halves of the
// distances, 0 .. 7 and 8 .. 15.
struct NibbleTables {
    alignas(16) std::uint8_t table[4][16];
    constexpr NibbleTables() : table{} {
        for (int g = 0; g < 4; ++g) {
            table[g][8 + 2 * g] = 1;
            table[g][8 + 2 * g + 1] = 16;
        }
    }
};
constexpr NibbleTables kNibbleTables{};

AVX2_KERNEL inline __m256i nibble_table(int g) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kNibbleTables.table[g])));
}

// The nibble counters of up to kNibbleBlocks blocks. Counter g (0 .. 7)
// counts the distances 2g (low nibble) and 2g + 1 (high nibble). Distance
// 0 (top) is counted too, in the low nibble of counter 0, and dropped.
// A plain aggregate of eight vectors, so that they stay in registers.
struct Nibbles {
    __m256i n0, n1, n2, n3, n4, n5, n6, n7;
};

// Counts a block of 32 values into the nibbles and returns the mask of its
// pixels further than 15 from the top.
AVX2_KERNEL inline std::uint32_t count_block(Nibbles& k, __m256i block, __m256i top) {
    const __m256i distance = _mm256_sub_epi8(top, block);
    // The shuffle index of each half: 8 + k inside the half, and the high
    // bit (which makes the shuffle give 0) outside it.
    const __m256i to_index = _mm256_set1_epi8(0x78);
    const __m256i lower = _mm256_adds_epu8(distance, to_index);
    const __m256i upper = _mm256_adds_epu8(_mm256_sub_epi8(distance, _mm256_set1_epi8(8)), to_index);
    const __m256i t0 = nibble_table(0), t1 = nibble_table(1), t2 = nibble_table(2), t3 = nibble_table(3);
    k.n0 = _mm256_add_epi8(k.n0, _mm256_shuffle_epi8(t0, lower));
    k.n1 = _mm256_add_epi8(k.n1, _mm256_shuffle_epi8(t1, lower));
    k.n2 = _mm256_add_epi8(k.n2, _mm256_shuffle_epi8(t2, lower));
    k.n3 = _mm256_add_epi8(k.n3, _mm256_shuffle_epi8(t3, lower));
    k.n4 = _mm256_add_epi8(k.n4, _mm256_shuffle_epi8(t0, upper));
    k.n5 = _mm256_add_epi8(k.n5, _mm256_shuffle_epi8(t1, upper));
    k.n6 = _mm256_add_epi8(k.n6, _mm256_shuffle_epi8(t2, upper));
    k.n7 = _mm256_add_epi8(k.n7, _mm256_shuffle_epi8(t3, upper));
    // A pixel outside both halves has the high bit in both indices.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(lower, upper)));
}

// The counts of one row: per counter, each 64-bit lane holds the low
// nibbles' total in its lower and the high nibbles' in its upper 32 bits;
// far holds the masks of the far pixels of the blocks not yet added.
struct RowCounter {
    __m256i sums[8];
    std::uint32_t far[kMaskBlocks];
};

AVX2_KERNEL inline void start_counter(RowCounter& c) {
    for (__m256i& sum : c.sums) sum = _mm256_setzero_si256();
}

AVX2_KERNEL inline Nibbles no_nibbles() {
    const __m256i zero = _mm256_setzero_si256();
    return {zero, zero, zero, zero, zero, zero, zero, zero};
}

AVX2_KERNEL inline void add_up_nibbles(const Nibbles& k, RowCounter& c) {
    const __m256i low_nibbles = _mm256_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i counters[8] = {k.n0, k.n1, k.n2, k.n3, k.n4, k.n5, k.n6, k.n7};
    for (int g = 0; g < 8; ++g) {
        const __m256i low = _mm256_sad_epu8(_mm256_and_si256(counters[g], low_nibbles), zero);
        const __m256i high = _mm256_sad_epu8(_mm256_and_si256(_mm256_srli_epi16(counters[g], 4), low_nibbles), zero);
        c.sums[g] = _mm256_add_epi64(c.sums[g], _mm256_add_epi64(low, _mm256_slli_epi64(high, 32)));
    }
}

// Adds the pixels picked by the masks of `blocks` blocks starting at
// `first` one by one.
inline void count_far(const std::uint32_t* far, int blocks, const std::uint8_t* first, LevelTally& tally) {
    for (int b = 0; b < blocks; ++b) {
        for (std::uint32_t mask = far[b]; mask != 0; mask &= mask - 1) {
            const int i = __builtin_ctz(mask);
            ++tally.lanes[static_cast<std::size_t>(i & 3)][first[32 * b + i]];
        }
    }
}

AVX2_KERNEL inline void finish_counter(const RowCounter& c, std::uint8_t top, LevelTally& tally) {
    for (int g = 0; g < 8; ++g) {
        alignas(32) std::uint64_t lanes[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), c.sums[g]);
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

// The lanes of a last block that overlap pixels already counted, as top.
AVX2_KERNEL inline __m256i without_counted(__m256i block, std::int32_t fresh, __m256i top) {
    alignas(32) static const std::uint8_t kLanes[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    const __m256i lanes = _mm256_load_si256(reinterpret_cast<const __m256i*>(kLanes));
    const __m256i keep = _mm256_cmpgt_epi8(lanes, _mm256_set1_epi8(static_cast<char>(31 - fresh)));
    return _mm256_blendv_epi8(top, block, keep);
}

AVX2_KERNEL void count_levels(const std::uint8_t* row, std::int32_t cols, std::uint8_t top, LevelTally& tally) {
    if (cols < 32) {
        scalar::count_levels(row, cols, top, tally);
        return;
    }
    const __m256i top_vector = _mm256_set1_epi8(static_cast<char>(top));
    RowCounter c;
    start_counter(c);
    std::int32_t x = 0;
    while (x + 32 <= cols) {
        const int blocks = static_cast<int>((cols - x) / 32 < kMaskBlocks ? (cols - x) / 32 : kMaskBlocks);
        for (int b = 0; b < blocks;) {
            Nibbles k = no_nibbles();
            for (const int run_end = b + kNibbleBlocks < blocks ? b + kNibbleBlocks : blocks; b < run_end; ++b)
                c.far[b] = count_block(k, load(row + x + 32 * b), top_vector);
            add_up_nibbles(k, c);
        }
        count_far(c.far, blocks, row + x, tally);
        x += 32 * blocks;
    }
    if (x < cols) {
        Nibbles k = no_nibbles();
        c.far[0] = count_block(k, without_counted(load(row + cols - 32), cols - x, top_vector), top_vector);
        add_up_nibbles(k, c);
        count_far(c.far, 1, row + cols - 32, tally);
    }
    finish_counter(c, top, tally);
}

AVX2_KERNEL void thin_and_count(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out,
                                LevelTally& tally) {
    const std::int32_t end = cols - 1;
    if (end - 1 < 32) {
        scalar::thin_and_count(values, cols, top, out, tally);
        return;
    }
    const __m256i top_vector = _mm256_set1_epi8(static_cast<char>(top));
    RowCounter c;
    start_counter(c);
    std::int32_t x = 1;
    while (x + 32 <= end) {
        const int blocks = static_cast<int>((end - x) / 32 < kMaskBlocks ? (end - x) / 32 : kMaskBlocks);
        for (int b = 0; b < blocks;) {
            Nibbles k = no_nibbles();
            for (const int run_end = b + kNibbleBlocks < blocks ? b + kNibbleBlocks : blocks; b < run_end; ++b) {
                const __m256i thinned = thin_block(values, x + 32 * b, top_vector);
                store(out + x + 32 * b, thinned);
                c.far[b] = count_block(k, thinned, top_vector);
            }
            add_up_nibbles(k, c);
        }
        count_far(c.far, blocks, out + x, tally);
        x += 32 * blocks;
    }
    if (x < end) {
        const __m256i thinned = thin_block(values, end - 32, top_vector);
        store(out + end - 32, thinned);
        Nibbles k = no_nibbles();
        c.far[0] = count_block(k, without_counted(thinned, end - x, top_vector), top_vector);
        add_up_nibbles(k, c);
        count_far(c.far, 1, out + end - 32, tally);
    }
    finish_counter(c, top, tally);
}

#undef AVX2_KERNEL

const Kernels kAvx2Kernels{edge_values, thin, count_levels, thin_and_count};

}  // namespace

const Kernels* avx2_kernels() { return &kAvx2Kernels; }

#else

const Kernels* avx2_kernels() { return nullptr; }

#endif

}  // namespace common::edge_rows
