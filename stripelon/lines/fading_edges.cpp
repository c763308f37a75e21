#include "lines/fading_edges.h"

#include <algorithm>
#include <cmath>

namespace stripelon {
namespace {

// An edge must change the grey by this share of the larger of the last
// two accepted changes: the contrast under a highlight falls by about half
// from one element to the next, the ripple of blur and print on a bar or
// on the paper is a small share of the edges beside it.
constexpr float kFade = 0.3f;

}  // namespace

void line_edges_fading(const std::vector<float>& v, float min_contrast, LineScratch& scratch, LineEdges& out) {
    out.edges.clear();
    const int n = static_cast<int>(v.size());
    out.length = n * kLineSubpixels;
    if (n < 5) return;
    // Smoothed over three samples, so the noise of single pixels makes no
    // runs of its own.
    std::vector<float>& s = scratch.padded;
    s.resize(static_cast<std::size_t>(n));
    s[0] = v[0];
    s[static_cast<std::size_t>(n - 1)] = v[static_cast<std::size_t>(n - 1)];
    for (int i = 1; i + 1 < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        s[k] = 0.25f * (v[k - 1] + 2.0f * v[k] + v[k + 1]);
    }
    struct Edge {
        std::int32_t at;
        int sign;
        float change;
    };
    std::vector<Edge> kept;
    float last[2] = {0.0f, 0.0f};
    int i = 0;
    while (i + 1 < n) {
        const float d = s[static_cast<std::size_t>(i + 1)] - s[static_cast<std::size_t>(i)];
        if (d == 0.0f) {
            ++i;
            continue;
        }
        // The monotone run from sample i, and where it passes its middle.
        const int sign = d < 0 ? -1 : 1;
        int j = i + 1;
        while (j + 1 < n &&
               static_cast<float>(sign) * (s[static_cast<std::size_t>(j + 1)] - s[static_cast<std::size_t>(j)]) > 0.0f)
            ++j;
        const float from = s[static_cast<std::size_t>(i)], to = s[static_cast<std::size_t>(j)];
        const float change = std::fabs(to - from);
        const float needed = std::max(min_contrast, kFade * std::max(last[0], last[1]));
        if (change >= needed) {
            const float middle = 0.5f * (from + to);
            int k = i;
            while (k + 1 < j && static_cast<float>(sign) * (s[static_cast<std::size_t>(k + 1)] - middle) < 0.0f) ++k;
            const float a = s[static_cast<std::size_t>(k)], b = s[static_cast<std::size_t>(k + 1)];
            const float f = a != b ? std::clamp((middle - a) / (b - a), 0.0f, 1.0f) : 0.5f;
            const Edge e{static_cast<std::int32_t>(std::lround((static_cast<float>(k) + f) * kLineSubpixels)), sign,
                         change};
            if (kept.empty() || e.sign != kept.back().sign) {
                if (!kept.empty() || e.sign < 0) {
                    kept.push_back(e);
                    last[1] = last[0];
                    last[0] = change;
                }
            } else if (change > kept.back().change) {
                kept.back() = e;
                last[0] = change;
            }
        }
        i = j;
    }
    for (const Edge& e : kept) {
        const std::int32_t at = out.edges.empty() ? e.at : std::max(e.at, out.edges.back() + 1);
        out.edges.push_back(at);
    }
    // A bar that runs into the line's end has no end edge.
}

}  // namespace stripelon
