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
#include "common/locator/config.h"
#include "common/locator/stages.h"

namespace locator_literal {

struct EdgeMap {
    std::vector<std::uint8_t> map;
    common::EdgeHistogram histogram;
};

inline EdgeMap edge_map(const common::LocatorConfig& config, const common::GreyImage& page) {
    const int rows = page.height, cols = page.width;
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

namespace locator_literal {

// 8-connected labelling pixel by pixel with an equivalence table: labels
// 1, 2, 3, ... in order of creation, merges that carry the smaller label,
// a second pass to the roots, and one box per root in label order.
// Isolated edge pixels (no edge pixel among the eight neighbours) and the
// border rows and columns get no label.
inline std::vector<common::EdgeSegment> labelling(const std::vector<std::uint8_t>& map, int rows, int cols,
                                                  int threshold) {
    auto edge = [&](int y, int x) { return map[static_cast<std::size_t>(y) * cols + x] <= threshold; };
    std::vector<int> label(map.size(), 0);
    std::vector<int> table(1, 0);  // entry 0 unused
    auto at = [&](int y, int x) -> int& { return label[static_cast<std::size_t>(y) * cols + x]; };
    for (int y = 1; y < rows - 1; ++y)
        for (int x = 1; x < cols - 1; ++x) {
            if (!edge(y, x)) continue;
            bool alone = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dy != 0 || dx != 0) && edge(y + dy, x + dx)) alone = false;
            if (alone) continue;
            const int around[4] = {at(y - 1, x - 1), at(y - 1, x), at(y - 1, x + 1), at(y, x - 1)};
            int d = 0;
            for (const int l : around)
                if (l > 0 && (d == 0 || l < d)) d = l;
            if (d == 0) {
                at(y, x) = static_cast<int>(table.size());
                table.push_back(0);
                continue;
            }
            at(y, x) = d;
            for (const int l : around) {
                if (l <= 0 || l == d) continue;
                int node = l, carried = d;
                while (node != carried) {
                    if (table[static_cast<std::size_t>(node)] == 0) {
                        table[static_cast<std::size_t>(node)] = carried;
                        break;
                    }
                    const int f = table[static_cast<std::size_t>(node)];
                    if (f < carried) {
                        node = carried;
                        carried = f;
                    } else {
                        node = f;
                    }
                }
            }
        }
    const int labels = static_cast<int>(table.size()) - 1;
    if (labels == 0) return {};
    std::vector<common::EdgeSegment> boxes(static_cast<std::size_t>(labels) + 1);
    std::vector<bool> used(boxes.size(), false);
    for (auto& b : boxes) b = {0, 0, 0, cols, rows, 0, 0};
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            int& l = at(y, x);
            if (l <= 0) continue;
            int root = l;
            while (table[static_cast<std::size_t>(root)] != 0) root = table[static_cast<std::size_t>(root)];
            if (root != l) table[static_cast<std::size_t>(l)] = root;
            l = root;
            auto& b = boxes[static_cast<std::size_t>(root)];
            used[static_cast<std::size_t>(root)] = true;
            b.minx = std::min(b.minx, x);
            b.maxx = std::max(b.maxx, x);
            b.miny = std::min(b.miny, y);
            b.maxy = std::max(b.maxy, y);
            b.cx = (b.minx + b.maxx) / 2;
            b.cy = (b.miny + b.maxy) / 2;
        }
    std::vector<common::EdgeSegment> out;
    for (std::size_t l = 1; l < boxes.size(); ++l)
        if (used[l]) out.push_back(boxes[l]);
    return out;
}

}  // namespace locator_literal

namespace locator_literal {

// Kapur's maximum-entropy threshold term by term over every level from the
// lowest to the highest, in single precision: shares of 1e-6 or less (level
// 0 excepted) count as 0, terms only for r > 1e-6, a later level must score
// strictly higher.
inline int max_entropy_threshold(const common::EdgeHistogram& h) {
    if (h.pixels <= 0 || h.lowest >= h.highest) return h.highest;
    const float total = static_cast<float>(h.pixels);
    std::vector<float> p(static_cast<std::size_t>(h.highest) + 1), cumulative(p.size());
    float running = 0.0f;
    for (int k = 0; k <= h.highest; ++k) {
        float share = static_cast<float>(h.counts[static_cast<std::size_t>(k)]) / total;
        if (k >= 1 && share <= 1e-6f) share = 0.0f;
        p[static_cast<std::size_t>(k)] = share;
        running += share;
        cumulative[static_cast<std::size_t>(k)] = running;
    }
    int best = h.lowest;
    float best_entropy = 0.0f;
    for (int t = h.lowest; t <= h.highest; ++t) {
        const float below = cumulative[static_cast<std::size_t>(t)];
        const float above = 1.0f - below;
        float hb = 0.0f, hf = 0.0f;
        for (int i = h.lowest; i <= h.highest; ++i) {
            const float share = p[static_cast<std::size_t>(i)];
            const float whole = i <= t ? below : above;
            if (!(whole > 0.0f)) continue;
            const float r = share / whole;
            if (!(r > 1e-6f)) continue;
            (i <= t ? hb : hf) -= r * std::log(r);
        }
        const float entropy = hb + hf;
        if (t == h.lowest || entropy > best_entropy) {
            best = t;
            best_entropy = entropy;
        }
    }
    return best;
}

}  // namespace locator_literal
