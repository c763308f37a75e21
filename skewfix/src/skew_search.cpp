#include "skew_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skewfix {
namespace {

// Splats the points' weights into bins of the projection r = project(p)
// over [low, high] (each point shared by its two nearest bins) and returns
// the sum of squares of the bins.
template <typename Project>
double squared_profile(const std::vector<EdgePoint>& points, double bin, double low, double high, Project project) {
    if (points.empty()) return 0;
    const int bins = static_cast<int>((high - low) / bin) + 3;
    std::vector<float> profile(static_cast<std::size_t>(bins), 0.0f);
    const float inv = static_cast<float>(1.0 / bin);
    const float base = static_cast<float>(low);
    for (const EdgePoint& p : points) {
        // r >= 0 inside the range, so truncation is the floor.
        const float r = (project(p) - base) * inv;
        if (!(r >= 0.0f)) continue;
        const int i = static_cast<int>(r);
        if (i + 1 >= bins) continue;
        const float frac = r - static_cast<float>(i);
        profile[static_cast<std::size_t>(i)] += p.weight * (1.0f - frac);
        profile[static_cast<std::size_t>(i) + 1] += p.weight * frac;
    }
    double sum = 0;
    for (float v : profile) sum += static_cast<double>(v) * v;
    return sum;
}

}  // namespace

double profile_sharpness(const EdgeSet& edges, double angle, double bin, int width, int height) {
    const float s = static_cast<float>(std::sin(angle));
    const float c = static_cast<float>(std::cos(angle));
    const double w = width;
    const double h = height;
    const double spread = std::abs(s) * (w + h) + 2.0;
    // Rows: r = -x sin + y cos; columns: r = x cos + y sin.
    const double rows = squared_profile(edges.along_rows, bin, -spread, h + spread,
                                        [&](const EdgePoint& p) { return -p.x * s + p.y * c; });
    const double cols = squared_profile(edges.along_columns, bin, -spread, w + spread,
                                        [&](const EdgePoint& p) { return p.x * c + p.y * s; });
    return rows + cols;
}

AngleEstimate search_angle(const EdgeSet& edges, const AngleSearch& search, int width, int height) {
    AngleEstimate result;
    result.angle = search.centre;
    if (edges.empty() || search.step <= 0) return result;
    const int steps = static_cast<int>(std::lround(search.range / search.step));
    std::vector<double> scores;
    scores.reserve(static_cast<std::size_t>(2 * steps + 1));
    for (int k = -steps; k <= steps; ++k)
        scores.push_back(profile_sharpness(edges, search.centre + k * search.step, search.bin, width, height));
    const auto best_it = std::max_element(scores.begin(), scores.end());
    const std::size_t best = static_cast<std::size_t>(best_it - scores.begin());
    double offset = 0;
    if (best > 0 && best + 1 < scores.size()) {
        const double a = scores[best - 1];
        const double b = scores[best];
        const double c = scores[best + 1];
        const double denom = a - 2 * b + c;
        if (denom < 0) offset = std::clamp(0.5 * (a - c) / denom, -0.5, 0.5);
    }
    result.angle = search.centre + (static_cast<double>(best) - steps + offset) * search.step;
    std::vector<double> sorted = scores;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2];
    result.contrast = median > 0 ? *best_it / median : 0;
    result.found = *best_it > 0;
    return result;
}

}  // namespace skewfix
