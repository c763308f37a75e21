// Row kernels of the locator's edge map: the scalar reference forms, and
// the choice of the form that runs.
#include "common/locator/edge_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "edge_rows_forms.h"

namespace common::edge_rows {

namespace scalar {

// Writes start minus strength, so a stronger edge gets a lower value. Only interior columns are
// written; the caller supplies the two border entries that thin() reads.
void edge_values(Response response, const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above,
                 std::int32_t cols, std::uint8_t top, std::uint8_t* values) {
    for (std::int32_t x = 1; x < cols - 1; ++x) {
        int strength = 0;
        int start = top;
        if (response == Response::kFallingStep) {
            strength = std::max(0, row[x] - row[x + 1]);
        } else {
            // A drop from 200 to 100 in all three rows gives -400, and a strength of 100 in either
            // kernel mode.
            const int sum =
                (below[x + 1] - below[x - 1]) + 2 * (row[x + 1] - row[x - 1]) + (above[x + 1] - above[x - 1]);
            if (response == Response::kBothSignsKernel) {
                // The sum lies within -1020 to 1020, so the strength is at most 255. Truncation
                // turns a sum of -7 into 1, where the rounded falling form below gives 2.
                strength = std::abs(sum) >> 2;
                start = 255;
            } else {
                strength = sum < 0 ? (-sum + 2) >> 2 : 0;
            }
        }
        // Strengths beyond start become 0 instead of wrapping round to a high value.
        values[x] = static_cast<std::uint8_t>(strength >= start ? 0 : start - strength);
    }
}

// Keeps a value unless a neighbour is strictly lower, so ties survive: 250, 100, 100, 180, 250
// keeps both 100s and turns 180 into top. Neighbours are read unthinned, so out must not be the
// values buffer.
void thin(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out) {
    for (std::int32_t x = 1; x < cols - 1; ++x) {
        const std::uint8_t value = values[x];
        const std::uint8_t stronger = std::min(values[x - 1], values[x + 1]);
        out[x] = stronger < value ? top : value;
    }
}

// Spreads the counts over four lanes by column, so a level's count is the sum over the lanes. Top
// pixels add 0 without a branch.
void count_levels(const std::uint8_t* row, std::int32_t cols, std::uint8_t top, LevelTally& tally) {
    for (std::int32_t x = 0; x < cols; ++x) {
        const std::uint8_t value = row[x];
        tally.lanes[static_cast<std::size_t>(x & 3)][value] += value != top ? 1u : 0u;
    }
}

void thin_and_count(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out,
                    LevelTally& tally) {
    thin(values, cols, top, out);
    // Skips the border columns, which thin() does not write.
    count_levels(out + 1, cols - 2, top, tally);
}

}  // namespace scalar

namespace {

// Drops column_room, which the scalar form doesn't need, to fit the signature shared by the
// kernels.
void scalar_edge_values(Response response, const std::uint8_t* below, const std::uint8_t* row,
                        const std::uint8_t* above, std::int32_t cols, std::uint8_t top, std::int16_t* /*column_room*/,
                        std::uint8_t* values) {
    scalar::edge_values(response, below, row, above, cols, top, values);
}

const Kernels kScalarKernels{scalar_edge_values, scalar::thin, scalar::count_levels, scalar::thin_and_count};

// A form's kernels where this build has them and the processor runs them;
// null otherwise.
const Kernels* runnable_kernels(Form form) {
    switch (form) {
        case Form::kScalar: return &kScalarKernels;
        case Form::kSse2: return sse2_kernels();
        case Form::kAvx2: return platform::processor_runs(form) ? avx2_kernels() : nullptr;
        case Form::kAvx512: return platform::processor_runs(form) ? avx512_kernels() : nullptr;
    }
    return nullptr;
}

}  // namespace

bool form_available(Form form) { return runnable_kernels(form) != nullptr; }

// Falls back to the scalar kernels if the requested form can't run; form_available() tells the two
// cases apart.
const Kernels& kernels(Form form) {
    const Kernels* runnable = runnable_kernels(form);
    return runnable != nullptr ? *runnable : kScalarKernels;
}

// The first runnable form wins, so the list must stay ordered from widest to narrowest.
const Kernels& fastest_kernels() {
    for (const Form form : {Form::kAvx512, Form::kAvx2, Form::kSse2})
        if (const Kernels* runnable = runnable_kernels(form)) return *runnable;
    return kScalarKernels;
}

}  // namespace common::edge_rows
