#include "frame_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skewfix {
namespace {

// Only edges this strong compared with the strongest count as frame sides.
constexpr double kSideShare = 0.3;

struct Extremes {
    double low = 0;   // position of the first strong bin
    double high = 0;  // and of the last
    bool found = false;
};

// Projection profile of the points at r = project(p), and its outermost
// bins of at least kSideShare of the highest.
template <typename Project>
Extremes outer_edges(const std::vector<EdgePoint>& points, double bin, double low, double high, Project project) {
    Extremes out;
    if (points.empty()) return out;
    const int bins = static_cast<int>((high - low) / bin) + 3;
    std::vector<double> profile(static_cast<std::size_t>(bins), 0.0);
    for (const EdgePoint& p : points) {
        const long i = std::lround((project(p) - low) / bin);
        if (i >= 0 && i < bins) profile[static_cast<std::size_t>(i)] += p.weight;
    }
    const double peak = *std::max_element(profile.begin(), profile.end());
    if (peak <= 0) return out;
    int first = -1, last = -1;
    for (int i = 0; i < bins; ++i)
        if (profile[static_cast<std::size_t>(i)] >= kSideShare * peak) {
            if (first < 0) first = i;
            last = i;
        }
    out.low = low + first * bin;
    out.high = low + last * bin;
    out.found = last > first;
    return out;
}

}  // namespace

FrameCentre find_frame_centre(const EdgeSet& edges, double angle, double bin, int width, int height) {
    FrameCentre centre;
    const double s = std::sin(angle), c = std::cos(angle);
    const double spread = std::abs(s) * (width + height) + 2.0;
    // Across the rows r = -x sin + y cos, across the columns q = x cos + y sin.
    const Extremes rows = outer_edges(edges.along_rows, bin, -spread, height + spread,
                                      [&](const EdgePoint& p) { return -p.x * s + p.y * c; });
    const Extremes cols = outer_edges(edges.along_columns, bin, -spread, width + spread,
                                      [&](const EdgePoint& p) { return p.x * c + p.y * s; });
    if (!rows.found || !cols.found) return centre;
    if (rows.high - rows.low < 0.2 * height || cols.high - cols.low < 0.2 * width) return centre;
    const double r = 0.5 * (rows.low + rows.high);
    const double q = 0.5 * (cols.low + cols.high);
    centre.x = q * c - r * s;
    centre.y = q * s + r * c;
    centre.found = centre.x >= 0 && centre.y >= 0 && centre.x <= width - 1 && centre.y <= height - 1;
    return centre;
}

}  // namespace skewfix
