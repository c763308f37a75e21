// Edge map of horizontal intensity changes, thinned across the row, and its
// histogram. One sweep over the page, row by row with the kernels of
// edge_rows.h; the unthinned edge values of the current row live in
// a row buffer, so only the thinned map is stored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/locator/edge_rows.h"
#include "common/locator/stages.h"

namespace common {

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

int build_edge_map(const LocatorConfig& config, const GreyView& page, std::uint8_t* map, EdgeHistogram& histogram) {
    const int top_level = config.use_page_maxval ? page.maxval : 255;
    if (top_level < 1 || top_level > 255) return -1;
    const auto top = static_cast<std::uint8_t>(top_level);
    const std::int32_t rows = page.height;
    const std::int32_t cols = page.width;
    const std::size_t width = static_cast<std::size_t>(cols);
    const std::size_t step = page.row_step();
    const bool two_level = page.levels == 2;
    const bool direct = two_level && config.two_level_map_direct;
    using edge_rows::Response;
    const Response response = config.edge_response == EdgeResponse::kBothSignsTruncated
                                  ? Response::kBothSignsKernel
                                  : (two_level ? Response::kFallingStep : Response::kFallingKernel);

    histogram = EdgeHistogram{};
    std::vector<std::uint8_t> values(width, 0);  // border entries stay 0
    std::vector<std::int16_t> column_room(width);
    auto tally = std::make_unique<edge_rows::LevelTally>();
    const edge_rows::Kernels& kernels = edge_rows::fastest_kernels();

    std::fill_n(map, width, top);
    std::fill_n(map + (static_cast<std::size_t>(rows) - 1) * width, width, top);
    for (std::int32_t y = 1; y < rows - 1; ++y) {
        const std::uint8_t* row = page.pixels + static_cast<std::size_t>(y) * step;
        std::uint8_t* out = map + static_cast<std::size_t>(y) * width;
        out[0] = top;
        out[cols - 1] = top;
        // A direct two-level map takes the edge values as they are.
        std::uint8_t* unthinned = direct ? out : values.data();
        kernels.edge_values(response, row - step, row, row + step, cols, top, column_room.data(), unthinned);
        // The border columns hold top, which is not counted.
        if (direct) kernels.count_levels(out, cols, top, *tally);
        else kernels.thin_and_count(values.data(), cols, top, out, *tally);
    }
    // Every pixel not tallied holds the top value, the border rows included.
    std::int64_t others = 0;
    for (int level = 0; level < 256; ++level) {
        if (level == top_level) continue;
        const auto count = static_cast<std::int64_t>(tally->total(level));
        histogram.counts[static_cast<std::size_t>(level)] = count;
        others += count;
    }
    histogram.counts[top] = static_cast<std::int64_t>(rows) * cols - others;
    finish_histogram(histogram);
    return top_level;
}

}  // namespace common
