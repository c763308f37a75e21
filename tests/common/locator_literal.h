// The locator's edge map computed the long way, as a yardstick for the
// fast row kernels: a single-precision gradient record per pixel (gx
// accumulated tap by tap, magnitude by square root, a direction), thinning
// against the records (border records hold 0), and a histogram counted
// pixel by pixel from the finished map.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/grey_image.h"
#include "common/locator_config.h"
#include "common/locator_stages.h"

namespace locator_literal {

struct EdgeMap {
    std::vector<std::uint8_t> map;
    common::EdgeHistogram histogram;
};

inline EdgeMap edge_map(const common::LocatorConfig& config, const common::GreyImage& page) {
    const int rows = page.rows, cols = page.cols;
    const int top = config.use_page_maxval ? page.maxval : 255;
    const bool step = config.edge_response == common::EdgeResponse::kFallingRounded && page.levels == 2;
    auto p = [&](int y, int x) { return static_cast<float>(page.pixels[static_cast<std::size_t>(y) * cols + x]); };
    const std::size_t size = static_cast<std::size_t>(rows) * cols;
    std::vector<int> record(size, 0);
    std::vector<int> direction(size, 0);
    EdgeMap out{std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(top)), {}};
    for (int y = 1; y < rows - 1; ++y)
        for (int x = 1; x < cols - 1; ++x) {
            float gx = 0.0f;
            if (step) {
                gx = p(y, x + 1) - p(y, x);
            } else {
                gx += p(y - 1, x + 1) - p(y - 1, x - 1);
                gx += 2.0f * (p(y, x + 1) - p(y, x - 1));
                gx += p(y + 1, x + 1) - p(y + 1, x - 1);
                gx /= 4.0f;
            }
            const float magnitude = std::sqrt(gx * gx);
            int value = top;
            int dir = 0;
            if (config.edge_response == common::EdgeResponse::kBothSignsTruncated) {
                const int t = static_cast<int>(magnitude);
                dir = gx > 0 ? 1 : (gx < 0 ? 5 : 0);
                value = dir == 0 ? 255 : (t <= 255 ? 255 - t : 0);
            } else if (gx < 0) {
                dir = 5;
                value = std::max(0, top - static_cast<int>(std::floor(magnitude + 0.5f)));
            }
            const std::size_t at = static_cast<std::size_t>(y) * cols + x;
            record[at] = value;
            direction[at] = dir;
            out.map[at] = static_cast<std::uint8_t>(value);
        }
    if (!(config.two_level_map_direct && page.levels == 2))
        for (int y = 1; y < rows - 1; ++y)
            for (int x = 1; x < cols - 1; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * cols + x;
                if (direction[at] == 0) continue;
                if (record[at - 1] < record[at] || record[at + 1] < record[at])
                    out.map[at] = static_cast<std::uint8_t>(top);
            }
    for (const std::uint8_t value : out.map) ++out.histogram.counts[value];
    common::finish_histogram(out.histogram);
    return out;
}

}  // namespace locator_literal
