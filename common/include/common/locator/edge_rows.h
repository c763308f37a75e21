// Row kernels of the locator's edge map: the horizontal response of one
// interior row, its thinning across the row, and the counting of the
// thinned values. build_edge_map() (stages.h) runs them row by row
// over the page, so the working data of a row stays in the first-level
// cache.
//
// Each kernel has a plain scalar form, the reference, and vector forms
// that give identical results for every input: SSE2 (16 pixels at a time,
// the x86-64 baseline), AVX2 (32 pixels at a time) and the same steps for
// AVX-512 BW/VL processors (64 pixels at a time for the response and the
// thinning with its counting), each taken only where the processor has it. fastest_kernels() gives the fastest form
// the processor offers; kernels() gives each form by name, so that the tests
// hold every form against the reference on whatever machine runs them.
//
// Why intrinsics, one file per instruction set: plain loops left to the
// compiler's vectoriser, also when compiled for AVX2, serve the
// element-wise thinning as well, but lose 1.2 to 2.9 times on the kernel
// sums and 5 to 7 times on the counting, which needs byte shuffles and
// masks no loop expresses; OpenCV's universal intrinsics come within 4 to
// 27 % of SSE2 but have no byte shuffle and would tie the libraries to
// OpenCV. bench_edge_rows_bench times the forms.
#pragma once

#include <array>
#include <cstdint>

#include "platform/row_kernel.h"

namespace common::edge_rows {

// How a pixel's horizontal response becomes its unthinned edge value.
enum class Response {
    // |kernel sum| / 4 truncated, subtracted from 255 (both signs).
    kBothSignsKernel,
    // Falling edges only: top - (-kernel sum / 4 rounded half up), at least
    // 0; a rising or flat pixel gets top.
    kFallingKernel,
    // Falling edges only with the one-pixel step p(x + 1) - p(x):
    // top - (p(x) - p(x + 1)), at least 0; a rising or flat pixel gets top.
    kFallingStep,
};

// Counts gathered over many rows by count_levels: four interleaved tables
// of counts per value (no increment waits on the one before when
// neighbouring pixels share a value). The top value is not counted.
struct LevelTally {
    std::array<std::array<std::uint64_t, 256>, 4> lanes{};
    std::uint64_t total(int level) const {
        const auto at = static_cast<std::size_t>(level);
        return lanes[0][at] + lanes[1][at] + lanes[2][at] + lanes[3][at];
    }
};

namespace scalar {

// Writes the unthinned edge values of columns 1 .. cols - 2 of the row
// `row` (below and above are its neighbouring rows; kFallingStep reads only
// `row`). cols >= 3. The kernel is -1 0 1 / -2 0 2 / -1 0 1.
void edge_values(Response response, const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above,
                 std::int32_t cols, std::uint8_t top, std::uint8_t* values);

// Writes out[1 .. cols - 2]: values[x], or top when values[x - 1] or
// values[x + 1] is smaller (a stronger edge beside it). values[0] and
// values[cols - 1] are the border records. cols >= 3.
void thin(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out);

// Adds every value of row[0 .. cols - 1] other than top to the tally.
void count_levels(const std::uint8_t* row, std::int32_t cols, std::uint8_t top, LevelTally& tally);

// thin(), then count_levels() of out[1 .. cols - 2].
void thin_and_count(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out,
                    LevelTally& tally);

}  // namespace scalar

// The forms of the kernels: those of every row kernel.
using Form = platform::SimdForm;

// Whether this build and the processor running it can use a form.
bool form_available(Form form);

// One form's kernels, with the scalar forms' contracts; the vector forms
// take column_room, cols 16-bit working entries, for the kernel sums.
struct Kernels {
    void (*edge_values)(Response response, const std::uint8_t* below, const std::uint8_t* row,
                        const std::uint8_t* above, std::int32_t cols, std::uint8_t top, std::int16_t* column_room,
                        std::uint8_t* values);
    void (*thin)(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out);
    void (*count_levels)(const std::uint8_t* row, std::int32_t cols, std::uint8_t top, LevelTally& tally);
    void (*thin_and_count)(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out,
                           LevelTally& tally);
};

// The kernels of a form; the scalar ones for a form that is not available.
const Kernels& kernels(Form form);

// The kernels of the fastest available form.
const Kernels& fastest_kernels();

}  // namespace common::edge_rows
