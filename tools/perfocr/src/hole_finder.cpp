#include "hole_finder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace perfocr {
namespace {

// The card's own level: the 75th percentile of the region (holes and print
// are the minority of the field).
int card_level(const RegionRaster& region) {
    std::array<std::size_t, 256> histogram{};
    for (std::uint8_t v : region.grey) ++histogram[v];
    const std::size_t wanted = region.grey.size() * 3 / 4;
    std::size_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[static_cast<std::size_t>(v)];
        if (seen > wanted) return v;
    }
    return 255;
}

}  // namespace

std::vector<HoleCentre> find_holes(const RegionRaster& region) {
    std::vector<HoleCentre> holes;
    const int w = region.width, h = region.height;
    const int card = card_level(region);
    const int threshold = card * 60 / 100;  // a hole pixel is well below the card
    if (threshold < 8) return holes;
    const double max_extent = 1.0 * region.pixels_per_mm;
    std::vector<std::uint8_t> seen(region.grey.size(), 0);
    std::vector<int> stack;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            const std::size_t start = static_cast<std::size_t>(y0) * w + x0;
            if (seen[start] || region.grey[start] >= threshold) continue;
            // Flood the 4-connected dark spot, weighting by darkness.
            double sw = 0, sx = 0, sy = 0;
            int min_x = x0, max_x = x0, min_y = y0, max_y = y0;
            seen[start] = 1;
            stack.assign(1, static_cast<int>(start));
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                const int x = i % w, y = i / w;
                const double weight = threshold - region.grey[static_cast<std::size_t>(i)];
                sw += weight;
                sx += weight * (x + 0.5);
                sy += weight * (y + 0.5);
                min_x = std::min(min_x, x);
                max_x = std::max(max_x, x);
                min_y = std::min(min_y, y);
                max_y = std::max(max_y, y);
                const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                    const std::size_t j = static_cast<std::size_t>(n[1]) * w + n[0];
                    if (seen[j] || region.grey[j] >= threshold) continue;
                    seen[j] = 1;
                    stack.push_back(static_cast<int>(j));
                }
            }
            if (max_x - min_x + 1 > max_extent || max_y - min_y + 1 > max_extent || sw <= 0) continue;
            holes.push_back(HoleCentre{region.left + sx / sw, region.top + sy / sw});
        }
    }
    return holes;
}

double hole_pitch(const std::vector<HoleCentre>& holes, double pixels_per_mm) {
    const double nominal = 0.5 * pixels_per_mm;
    if (holes.size() < 3) return nominal;
    std::vector<HoleCentre> by_x = holes;
    std::sort(by_x.begin(), by_x.end(), [](const HoleCentre& a, const HoleCentre& b) { return a.x < b.x; });
    std::vector<double> nearest;
    nearest.reserve(by_x.size());
    const double reach = 0.8 * pixels_per_mm;
    for (std::size_t i = 0; i < by_x.size(); ++i) {
        double best = std::numeric_limits<double>::max();
        // Only neighbours within reach in x can be nearest.
        for (std::size_t j = i + 1; j < by_x.size() && by_x[j].x - by_x[i].x <= reach; ++j) {
            const double dy = by_x[i].y - by_x[j].y;
            if (std::abs(dy) <= reach) best = std::min(best, std::hypot(by_x[j].x - by_x[i].x, dy));
        }
        for (std::size_t j = i; j-- > 0 && by_x[i].x - by_x[j].x <= reach;) {
            const double dy = by_x[i].y - by_x[j].y;
            if (std::abs(dy) <= reach) best = std::min(best, std::hypot(by_x[i].x - by_x[j].x, dy));
        }
        if (best < std::numeric_limits<double>::max()) nearest.push_back(best);
    }
    if (nearest.size() < 3) return nominal;
    std::nth_element(nearest.begin(), nearest.begin() + nearest.size() / 2, nearest.end());
    return std::clamp(nearest[nearest.size() / 2], 0.3 * pixels_per_mm, 0.8 * pixels_per_mm);
}

}  // namespace perfocr
