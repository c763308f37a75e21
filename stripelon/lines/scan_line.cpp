#include "lines/scan_line.h"

#include <algorithm>
#include <cmath>

namespace stripelon {
namespace {

// The grey must pass the threshold by this share of the local contrast to
// change between light and dark, so noise on the paper or inside a wide
// bar makes no edges.
constexpr float kHysteresis = 0.08f;

// Edges by their steps: a step at least this share of the largest step
// nearby (so the ripple on a bar or on the paper beside strong edges makes
// none), of the line's largest step (paper far from the symbol), and of
// the smallest contrast read.
constexpr float kLocalShare = 0.2f;
constexpr float kLineShare = 0.05f;
constexpr float kStepShare = 0.3f;

// A position of at least 0 rounded to the nearest whole unit, halves up,
// as std::lround rounds it, without the call into the maths library.
std::int32_t round_position(float x) {
    const auto whole = static_cast<std::int32_t>(x);
    return x - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

// The extremes of the windows [i, i + k - 1] of x (padded positions, x
// a whole number of blocks of k), for i = 0 .. n - 1, into out.
template <typename Better>
void extremes_of_blocks(const std::vector<float>& x, int k, std::vector<float>& forward, std::vector<float>& backward,
                        int n, std::vector<float>& out, Better better) {
    const std::size_t size = x.size();
    forward.resize(size);
    backward.resize(size);
    const auto uk = static_cast<std::size_t>(k);
    for (std::size_t b = 0; b < size; b += uk) {
        forward[b] = x[b];
        for (std::size_t j = b + 1; j < b + uk; ++j) forward[j] = better(forward[j - 1], x[j]);
        backward[b + uk - 1] = x[b + uk - 1];
        for (std::size_t j = b + uk - 1; j-- > b;) backward[j] = better(backward[j + 1], x[j]);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) out[i] = better(backward[i], forward[i + uk - 1]);
}

void high_of_blocks(const std::vector<float>& x, int k, std::vector<float>& forward, std::vector<float>& backward,
                    int n, std::vector<float>& out) {
    extremes_of_blocks(x, k, forward, backward, n, out, [](float a, float b) { return std::max(a, b); });
}

void low_of_blocks(const std::vector<float>& x, int k, std::vector<float>& forward, std::vector<float>& backward, int n,
                   std::vector<float>& out) {
    extremes_of_blocks(x, k, forward, backward, n, out, [](float a, float b) { return std::min(a, b); });
}

// Sliding minimum and maximum over [i - half, i + half] (within the line),
// by blocks of the window's length: within each block the running extreme
// from its start and from its end, so that every window is the extreme of
// one suffix and one prefix (a few comparisons a sample, whatever the
// window). The line is padded with copies of its end samples, which every
// window reaching past an end holds already, so both extremes come from
// one padded copy.
void envelopes(const std::vector<float>& v, int half, bool with_low, LineScratch& scratch) {
    const int n = static_cast<int>(v.size());
    const int k = 2 * half + 1;
    const int padded = ((n + 2 * half + k - 1) / k) * k;
    std::vector<float>& x = scratch.padded;
    x.resize(static_cast<std::size_t>(padded));
    std::fill(x.begin(), x.begin() + half, v.front());
    std::copy(v.begin(), v.end(), x.begin() + half);
    std::fill(x.begin() + half + n, x.end(), v.back());
    scratch.high.resize(v.size());
    high_of_blocks(x, k, scratch.forward, scratch.backward, n, scratch.high);
    if (with_low) {
        scratch.low.resize(v.size());
        low_of_blocks(x, k, scratch.forward, scratch.backward, n, scratch.low);
    }
}

}  // namespace

void sample_line(const common::GreyView& page, float x0, float y0, float x1, float y1, std::vector<float>& out) {
    out.clear();
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length >= 1.0f) || page.height < 2 || page.width < 2) return;
    const int n = static_cast<int>(length) + 1;
    const float sx = dx / length, sy = dy / length;
    const std::size_t step = page.row_step();
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float x = std::clamp(x0 + sx * static_cast<float>(i), 0.0f, static_cast<float>(page.width - 1));
        const float y = std::clamp(y0 + sy * static_cast<float>(i), 0.0f, static_cast<float>(page.height - 1));
        const int xi = std::min(static_cast<int>(x), page.width - 2);
        const int yi = std::min(static_cast<int>(y), page.height - 2);
        const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
        const std::uint8_t* p = page.pixels + static_cast<std::size_t>(yi) * step + static_cast<std::size_t>(xi);
        const float top = static_cast<float>(p[0]) + fx * static_cast<float>(p[1] - p[0]);
        const float bottom = static_cast<float>(p[step]) + fx * static_cast<float>(p[step + 1] - p[step]);
        out.push_back(top + fy * (bottom - top));
    }
}

void line_edges(const std::vector<float>& v, float min_contrast, float contrast_share, int window, LineScratch& scratch,
                LineEdges& out) {
    out.edges.clear();
    const int n = static_cast<int>(v.size());
    out.length = n * kLineSubpixels;
    if (n < 3) return;
    envelopes(v, std::max(1, window / 2), true, scratch);
    const std::vector<float>& low = scratch.low;
    const std::vector<float>& high = scratch.high;
    float strongest = 0.0f;
    for (int i = 0; i < n; ++i)
        strongest = std::max(strongest, high[static_cast<std::size_t>(i)] - low[static_cast<std::size_t>(i)]);
    const float floor = std::max(min_contrast, contrast_share * strongest);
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
            return round_position((static_cast<float>(i) + f) * kLineSubpixels);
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

void line_edges_by_steps(const std::vector<float>& v, float min_contrast, int window, LineScratch& scratch,
                         LineEdges& out) {
    out.edges.clear();
    const int n = static_cast<int>(v.size());
    out.length = n * kLineSubpixels;
    if (n < 4) return;
    // Steps between neighbouring samples; an edge lies where the step is
    // largest, which blur moves far less than it moves a threshold
    // crossing of a thin bar or space.
    std::vector<float>& step = scratch.step;
    std::vector<float>& size = scratch.size;
    step.resize(static_cast<std::size_t>(n - 1));
    size.resize(static_cast<std::size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i) {
        step[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i + 1)] - v[static_cast<std::size_t>(i)];
        size[static_cast<std::size_t>(i)] = std::fabs(step[static_cast<std::size_t>(i)]);
    }
    envelopes(size, std::max(1, window / 2), false, scratch);
    const std::vector<float>& high = scratch.high;
    float strongest = 0.0f;
    for (float h : high) strongest = std::max(strongest, h);
    const float line_floor = std::max(min_contrast * kStepShare, kLineShare * strongest);
    // Each edge: position in sub-pixels, sign (-1 light to dark), strength.
    struct Edge {
        std::int32_t at;
        int sign;
        float strength;
    };
    std::vector<Edge> found;
    for (int i = 1; i + 2 < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Peaks of one sense: a fall next to a rise is no competitor.
        const float sense = step[k] < 0 ? -1.0f : 1.0f;
        const float a = sense * step[k - 1], b = size[k], c = sense * step[k + 1];
        if (!(b >= a && b > c)) continue;
        if (b < std::max(line_floor, kLocalShare * high[k])) continue;
        // The peak between the samples, from the parabola through the step
        // and its neighbours of the same sense.
        const float pa = std::max(a, 0.0f), pc = std::max(c, 0.0f);
        const float curve = pa - 2.0f * b + pc;
        const float offset = curve < 0.0f ? std::clamp(0.5f * (pa - pc) / curve, -0.5f, 0.5f) : 0.0f;
        const float at = static_cast<float>(i) + 0.5f - offset;
        found.push_back({round_position(at * kLineSubpixels), step[k] < 0 ? -1 : 1, b});
    }
    // Alternate: of two edges of one sense in a row, the stronger stands.
    std::vector<Edge> kept;
    for (const Edge& e : found) {
        if (kept.empty()) {
            if (e.sign < 0) kept.push_back(e);
            continue;
        }
        if (e.sign == kept.back().sign) {
            if (e.strength > kept.back().strength) kept.back() = e;
            continue;
        }
        kept.push_back(e);
    }
    for (const Edge& e : kept) {
        const std::int32_t at = out.edges.empty() ? e.at : std::max(e.at, out.edges.back() + 1);
        out.edges.push_back(at);
    }
    // A bar that runs into the line's end has no end edge.
}

}  // namespace stripelon
