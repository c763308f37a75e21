// Edge map of horizontal intensity changes, thinned across the row, and its
// histogram. One sweep over the page; the unthinned edge values of the
// current row live in a row buffer, so only the thinned map is stored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/locator_stages.h"

namespace common {
namespace {

// Sum of the 3x3 horizontal kernel -1 0 1 / -2 0 2 / -1 0 1 at column x,
// i.e. four times the horizontal gradient.
inline int kernel_sum(const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above,
                      std::int32_t x) {
    return (below[x + 1] - below[x - 1]) + 2 * (row[x + 1] - row[x - 1]) + (above[x + 1] - above[x - 1]);
}

// Edge values of one interior row for both signs: 255 - trunc(|gx|), where
// |gx| = |sum| / 4 never exceeds 255 on byte pixels.
void both_signs_row(const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above,
                    std::int32_t cols, std::uint8_t* values) {
    for (std::int32_t x = 1; x < cols - 1; ++x) {
        const int strength = std::abs(kernel_sum(below, row, above, x)) >> 2;
        values[x] = static_cast<std::uint8_t>(strength >= 255 ? 0 : 255 - strength);
    }
}

// Edge values of one interior row for falling edges only: top - |gx|
// rounded half up, at least 0; rising or flat pixels get top.
void falling_kernel_row(const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above,
                        std::int32_t cols, int top, std::uint8_t* values) {
    for (std::int32_t x = 1; x < cols - 1; ++x) {
        const int sum = kernel_sum(below, row, above, x);
        const int strength = (-sum + 2) >> 2;
        const int value = sum < 0 ? (strength >= top ? 0 : top - strength) : top;
        values[x] = static_cast<std::uint8_t>(value);
    }
}

// The same with the one-pixel step p(x + 1) - p(x) of a 2-level page.
void falling_step_row(const std::uint8_t* row, std::int32_t cols, int top, std::uint8_t* values) {
    for (std::int32_t x = 1; x < cols - 1; ++x) {
        const int step = row[x + 1] - row[x];
        const int value = step < 0 ? (-step >= top ? 0 : top + step) : top;
        values[x] = static_cast<std::uint8_t>(value);
    }
}

}  // namespace

void finish_histogram(EdgeHistogram& histogram) {
    histogram.pixels = 0;
    histogram.lowest = 0;
    histogram.highest = 0;
    bool seen = false;
    for (int level = 0; level < 256; ++level) {
        const std::int64_t count = histogram.counts[static_cast<std::size_t>(level)];
        if (count == 0) continue;
        if (!seen) histogram.lowest = level;
        seen = true;
        histogram.highest = level;
        histogram.pixels += count;
    }
}

// Thins one row: a pixel weaker than its left or right neighbour's
// unthinned value goes back to the top value. values[0] and
// values[cols - 1] are the border records (0).
void thin_row(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out) {
    for (std::int32_t x = 1; x < cols - 1; ++x) {
        const std::uint8_t value = values[x];
        const std::uint8_t stronger = std::min(values[x - 1], values[x + 1]);
        out[x] = stronger < value ? top : value;
    }
}

// Adds a row to four interleaved histograms (no store waits on the one
// before it when neighbouring pixels share a level).
void count_row(const std::uint8_t* row, std::int32_t cols, std::uint32_t (*partial)[256]) {
    std::int32_t x = 0;
    for (; x + 4 <= cols; x += 4) {
        ++partial[0][row[x]];
        ++partial[1][row[x + 1]];
        ++partial[2][row[x + 2]];
        ++partial[3][row[x + 3]];
    }
    for (; x < cols; ++x) ++partial[0][row[x]];
}

int build_edge_map(const LocatorConfig& config, const GreyImage& page, std::uint8_t* map,
                   EdgeHistogram& histogram) {
    const int top_level = config.use_page_maxval ? page.maxval : 255;
    if (top_level < 1 || top_level > 255) return -1;
    const auto top = static_cast<std::uint8_t>(top_level);
    const std::int32_t rows = page.rows;
    const std::int32_t cols = page.cols;
    const std::size_t width = static_cast<std::size_t>(cols);
    const bool two_level = page.levels == 2;
    const bool direct = two_level && config.two_level_map_direct;

    histogram = EdgeHistogram{};
    std::vector<std::uint8_t> values(width, 0);  // border entries stay 0
    std::vector<std::uint32_t> partial_store(4 * 256, 0);
    auto* partial = reinterpret_cast<std::uint32_t(*)[256]>(partial_store.data());

    std::fill_n(map, width, top);
    std::fill_n(map + (static_cast<std::size_t>(rows) - 1) * width, width, top);
    for (std::int32_t y = 1; y < rows - 1; ++y) {
        const std::uint8_t* row = page.pixels + static_cast<std::size_t>(y) * width;
        const std::uint8_t* below = row - width;
        const std::uint8_t* above = row + width;
        if (config.edge_response == EdgeResponse::kBothSignsTruncated)
            both_signs_row(below, row, above, cols, values.data());
        else if (two_level)
            falling_step_row(row, cols, top_level, values.data());
        else
            falling_kernel_row(below, row, above, cols, top_level, values.data());

        std::uint8_t* out = map + static_cast<std::size_t>(y) * width;
        out[0] = top;
        out[cols - 1] = top;
        if (direct)
            std::copy(values.begin() + 1, values.end() - 1, out + 1);
        else
            thin_row(values.data(), cols, top, out);
        count_row(out, cols, partial);
    }
    for (int level = 0; level < 256; ++level)
        for (int k = 0; k < 4; ++k) histogram.counts[static_cast<std::size_t>(level)] += partial[k][level];
    histogram.counts[top] += 2 * static_cast<std::int64_t>(cols);  // border rows
    finish_histogram(histogram);
    return top_level;
}

}  // namespace common
