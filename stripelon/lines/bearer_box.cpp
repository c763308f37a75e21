#include "lines/bearer_box.h"

#include <algorithm>

#include "lines/scan_line.h"

namespace stripelon {
namespace {

// A bearer is at least twice the narrow bar (the application standard's
// least) and, being a bar, ends within a dozen narrow widths, and the box
// leaves a quiet zone of at most kBoxQuietNarrows narrow widths inside
// it. It is printed with the symbol's ink: within kInkShare of the
// symbol's contrast of its darkest bar (the dark ground a label lies on
// is much lighter than the print on it).
constexpr float kBearerNarrows = 2.0f, kWidestBearerNarrows = 12.0f;
constexpr float kBoxQuietNarrows = 30.0f;
constexpr float kInkShare = 0.3f;

}  // namespace

bool inside_bearer_box(const std::vector<std::int32_t>& e, int first, int last, float narrow,
                       const std::vector<float>& profile, bool reversed) {
    const int n = static_cast<int>(e.size());
    if (!(narrow > 0.0f) || first < 2 || last + 2 >= n || first % 2 != 0 || last % 2 != 1) return false;
    const auto at = [&](int k) { return static_cast<float>(e[static_cast<std::size_t>(k)]); };
    const auto bearer = [&](float width) {
        return width >= kBearerNarrows * narrow && width <= kWidestBearerNarrows * narrow;
    };
    if (!bearer(at(first - 1) - at(first - 2)) || at(first) - at(first - 1) > kBoxQuietNarrows * narrow ||
        !bearer(at(last + 2) - at(last + 1)) || at(last + 1) - at(last) > kBoxQuietNarrows * narrow)
        return false;
    // The grey of the samples between two edges (edge units, in the edges'
    // direction): their mean, and the darkest and lightest.
    const int samples = static_cast<int>(profile.size());
    struct Grey {
        float mean = 0.0f, low = 255.0f, high = 0.0f;
    };
    const auto grey = [&](float from, float to) {
        Grey g;
        int count = 0;
        for (int k = static_cast<int>(from / kLineSubpixels) + 1; k <= static_cast<int>(to / kLineSubpixels); ++k) {
            const int i = reversed ? samples - 1 - k : k;
            if (i < 0 || i >= samples) continue;
            const float v = profile[static_cast<std::size_t>(i)];
            g.mean += v;
            g.low = std::min(g.low, v);
            g.high = std::max(g.high, v);
            ++count;
        }
        if (count > 0) g.mean /= static_cast<float>(count);
        return g;
    };
    const float ink = grey(at(first), at(last)).low;
    const float paper = std::max(grey(at(first - 1), at(first)).high, grey(at(last), at(last + 1)).high);
    const float darkest_bearer = ink + kInkShare * (paper - ink);
    return grey(at(first - 2), at(first - 1)).mean <= darkest_bearer &&
           grey(at(last + 1), at(last + 2)).mean <= darkest_bearer;
}

}  // namespace stripelon
