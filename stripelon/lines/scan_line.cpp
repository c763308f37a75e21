#include "lines/scan_line.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace stripelon {
namespace {

// The grey must pass the threshold by this share of the local contrast to
// change between light and dark, so noise on the paper or inside a wide
// bar makes no edges.
constexpr float kHysteresis = 0.08f;
// Of the line's strongest local contrast, the share below which the grey
// is taken as paper: a bar 20 levels darker than its paper still counts,
// paper texture beside black bars does not.
constexpr float kContrastShare = 0.25f;

// Sliding minimum and maximum over [i - half, i + half].
void envelopes(const std::vector<float>& v, int half, std::vector<float>& low, std::vector<float>& high) {
    const int n = static_cast<int>(v.size());
    low.assign(v.size(), 0.0f);
    high.assign(v.size(), 0.0f);
    std::deque<int> lo, hi;
    int next = 0;
    for (int i = 0; i < n; ++i) {
        const int last = std::min(n - 1, i + half);
        for (; next <= last; ++next) {
            while (!lo.empty() && v[static_cast<std::size_t>(lo.back())] >= v[static_cast<std::size_t>(next)])
                lo.pop_back();
            lo.push_back(next);
            while (!hi.empty() && v[static_cast<std::size_t>(hi.back())] <= v[static_cast<std::size_t>(next)])
                hi.pop_back();
            hi.push_back(next);
        }
        while (lo.front() < i - half) lo.pop_front();
        while (hi.front() < i - half) hi.pop_front();
        low[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(lo.front())];
        high[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(hi.front())];
    }
}

}  // namespace

void sample_line(const common::GreyView& page, float x0, float y0, float x1, float y1, std::vector<float>& out) {
    out.clear();
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length >= 1.0f) || page.rows < 2 || page.cols < 2) return;
    const int n = static_cast<int>(length) + 1;
    const float sx = dx / length, sy = dy / length;
    const std::size_t step = page.row_step();
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float x = std::clamp(x0 + sx * static_cast<float>(i), 0.0f, static_cast<float>(page.cols - 1));
        const float y = std::clamp(y0 + sy * static_cast<float>(i), 0.0f, static_cast<float>(page.rows - 1));
        const int xi = std::min(static_cast<int>(x), page.cols - 2);
        const int yi = std::min(static_cast<int>(y), page.rows - 2);
        const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
        const std::uint8_t* p = page.pixels + static_cast<std::size_t>(yi) * step + static_cast<std::size_t>(xi);
        const float top = static_cast<float>(p[0]) + fx * static_cast<float>(p[1] - p[0]);
        const float bottom = static_cast<float>(p[step]) + fx * static_cast<float>(p[step + 1] - p[step]);
        out.push_back(top + fy * (bottom - top));
    }
}

void line_edges(const std::vector<float>& v, float min_contrast, int window, LineEdges& out) {
    out.edges.clear();
    const int n = static_cast<int>(v.size());
    out.length = n * kLineSubpixels;
    if (n < 3) return;
    std::vector<float> low, high;
    envelopes(v, std::max(1, window / 2), low, high);
    float strongest = 0.0f;
    for (int i = 0; i < n; ++i)
        strongest = std::max(strongest, high[static_cast<std::size_t>(i)] - low[static_cast<std::size_t>(i)]);
    const float floor = std::max(min_contrast, kContrastShare * strongest);
    bool dark = false;
    bool seen_light = false;
    const auto push = [&](std::int32_t e) {
        out.edges.push_back(out.edges.empty() ? e : std::max(e, out.edges.back() + 1));
    };
    for (int i = 0; i + 1 < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float contrast = high[k] - low[k];
        if (contrast < floor) {
            // Paper: whatever bar was open ends here.
            if (dark && out.edges.size() % 2 == 1) push(i * kLineSubpixels);
            dark = false;
            seen_light = true;
            continue;
        }
        const float t = 0.5f * (high[k] + low[k]);
        const float h = kHysteresis * contrast;
        const float a = v[k], b = v[k + 1];
        // Where the grey crosses the threshold between sample i and i + 1.
        const auto crossing = [&] {
            const float f = std::clamp((a - t) / (a - b), 0.0f, 1.0f);
            return static_cast<std::int32_t>(std::lround((static_cast<float>(i) + f) * kLineSubpixels));
        };
        if (!dark && b < t - h && a >= b) {
            if (seen_light) push(crossing());
            dark = true;
        } else if (dark && b > t + h && b >= a) {
            if (out.edges.size() % 2 == 1) push(crossing());
            dark = false;
            seen_light = true;
        } else if (!dark && a > t) {
            seen_light = true;
        }
    }
    // A bar that runs into the line's end has no end edge.
}

}  // namespace stripelon
