// Edge map of horizontal intensity changes, thinned across the row, and its
// histogram. One sweep over the page; the unthinned edge values of the
// current row live in a row buffer, so only the thinned map is stored.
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

int build_edge_map(const LocatorConfig& config, const GreyImage& page, std::uint8_t* map,
                   EdgeHistogram& histogram) {
    const int top = config.use_page_maxval ? page.maxval : 255;
    if (top < 1 || top > 255) return -1;
    const std::int32_t rows = page.rows;
    const std::int32_t cols = page.cols;
    const std::size_t width = static_cast<std::size_t>(cols);
    const bool two_level = page.levels == 2;
    const bool direct = two_level && config.two_level_map_direct;

    histogram = EdgeHistogram{};
    std::vector<std::uint8_t> values(width, 0);  // border entries stay 0
    std::int64_t edge_like = 0;                  // pixels below the top value

    for (std::size_t x = 0; x < width; ++x) {
        map[x] = static_cast<std::uint8_t>(top);
        map[(static_cast<std::size_t>(rows) - 1) * width + x] = static_cast<std::uint8_t>(top);
    }
    for (std::int32_t y = 1; y < rows - 1; ++y) {
        const std::uint8_t* row = page.pixels + static_cast<std::size_t>(y) * width;
        const std::uint8_t* below = row - width;
        const std::uint8_t* above = row + width;
        if (config.edge_response == EdgeResponse::kBothSignsTruncated)
            both_signs_row(below, row, above, cols, values.data());
        else if (two_level)
            falling_step_row(row, cols, top, values.data());
        else
            falling_kernel_row(below, row, above, cols, top, values.data());

        std::uint8_t* out = map + static_cast<std::size_t>(y) * width;
        out[0] = static_cast<std::uint8_t>(top);
        out[cols - 1] = static_cast<std::uint8_t>(top);
        for (std::int32_t x = 1; x < cols - 1; ++x) {
            const std::uint8_t value = values[static_cast<std::size_t>(x)];
            std::uint8_t kept = value;
            if (!direct && (values[static_cast<std::size_t>(x) - 1] < value ||
                            values[static_cast<std::size_t>(x) + 1] < value))
                kept = static_cast<std::uint8_t>(top);
            out[x] = kept;
            if (kept != top) {
                ++histogram.counts[kept];
                ++edge_like;
            }
        }
    }
    histogram.counts[static_cast<std::size_t>(top)] +=
        static_cast<std::int64_t>(rows) * cols - edge_like;
    finish_histogram(histogram);
    return top;
}

}  // namespace common
