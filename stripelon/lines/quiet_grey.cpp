#include "lines/quiet_grey.h"

#include <algorithm>
#include <cmath>

namespace stripelon {
namespace {

// A dip deeper than this share of the symbol's contrast is a bar: bars
// under a highlight keep a tenth to a half of it at its centre and most of
// it at its flanks, where paper noise and the shading of a curved label
// dip by a few levels.
constexpr float kDipShare = 0.3f;
constexpr float kSmallestDip = 6.0f;

}  // namespace

bool quiet_in_grey(const std::vector<float>& profile, float from, float to, float ink, float paper) {
    const int n = static_cast<int>(profile.size());
    const int first = std::max(0, static_cast<int>(std::ceil(from)));
    const int last = std::min(n - 1, static_cast<int>(std::floor(to)));
    if (last - first < 2) return true;
    // Smoothed over three samples: single noisy pixels are no dips.
    std::vector<float> s(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        const float left = profile[static_cast<std::size_t>(std::max(i - 1, 0))];
        const float right = profile[static_cast<std::size_t>(std::min(i + 1, n - 1))];
        s[static_cast<std::size_t>(i - first)] = 0.25f * (left + 2.0f * profile[static_cast<std::size_t>(i)] + right);
    }
    const float limit = std::max(kSmallestDip, kDipShare * (paper - ink));
    // The highest grey after each sample, then a pass from the start.
    std::vector<float> after(s.size());
    float high = -1e30f;
    for (std::size_t k = s.size(); k-- > 0;) {
        after[k] = high;
        high = std::max(high, s[k]);
    }
    float before = -1e30f;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (std::min(before, after[k]) - s[k] > limit) return false;
        before = std::max(before, s[k]);
    }
    return true;
}

}  // namespace stripelon
