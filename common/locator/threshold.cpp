// Thresholds of the thinned edge map's histogram, both in single precision.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/locator/stages.h"

namespace common {

int max_entropy_threshold(const EdgeHistogram& histogram) {
    const int lowest = histogram.lowest;
    const int highest = histogram.highest;
    if (histogram.pixels <= 0 || lowest >= highest) return highest;

    const float total = static_cast<float>(histogram.pixels);
    float p[256] = {};
    float cumulative[256] = {};
    int occupied[256];
    int occupied_count = 0;
    float running = 0.0f;
    for (int k = 0; k <= highest; ++k) {
        float share = static_cast<float>(histogram.counts[static_cast<std::size_t>(k)]) / total;
        if (k >= 1 && share <= 1e-6f) share = 0.0f;
        p[k] = share;
        running += share;
        cumulative[k] = running;
        if (share > 0.0f && k >= lowest) occupied[occupied_count++] = k;
    }

    // Terms with p(i) = 0 give r = 0 and never pass r > 1e-6, so only the
    // occupied levels are visited; the sums keep their order.
    int best = lowest;
    float best_entropy = 0.0f;
    bool have_best = false;
    for (int t = lowest; t <= highest; ++t) {
        // An empty level changes neither sum nor class, so its entropy is
        // that of the level before it and cannot be strictly larger.
        if (t > lowest && p[t] == 0.0f) continue;
        const float below = cumulative[t];
        const float above = 1.0f - below;
        float hb = 0.0f;
        float hf = 0.0f;
        for (int n = 0; n < occupied_count; ++n) {
            const int i = occupied[n];
            if (i <= t) {
                if (below > 0.0f) {
                    const float r = p[i] / below;
                    if (r > 1e-6f) hb -= r * std::log(r);
                }
            } else if (above > 0.0f) {
                const float r = p[i] / above;
                if (r > 1e-6f) hf -= r * std::log(r);
            }
        }
        const float entropy = hb + hf;
        if (!have_best || entropy > best_entropy) {
            best = t;
            best_entropy = entropy;
            have_best = true;
        }
    }
    return best;
}

int otsu_threshold(const EdgeHistogram& histogram) {
    const int lowest = histogram.lowest;
    const int highest = histogram.highest;
    if (histogram.pixels <= 0 || lowest >= highest) return highest;

    const float total = static_cast<float>(histogram.pixels);
    std::int64_t value_sum = 0;
    for (int k = lowest; k <= highest; ++k) value_sum += k * histogram.counts[static_cast<std::size_t>(k)];
    const float mean = static_cast<float>(value_sum) / total;

    int best = highest;
    float best_variance = 0.0f;
    std::int64_t count_at_or_above = 0;
    std::int64_t sum_at_or_above = 0;
    for (int t = highest; t > lowest; --t) {
        const std::int64_t count = histogram.counts[static_cast<std::size_t>(t)];
        count_at_or_above += count;
        sum_at_or_above += t * count;
        const float omega = static_cast<float>(count_at_or_above) / total;
        const float mu = static_cast<float>(sum_at_or_above) / total;
        const float spread = omega - omega * omega;
        if (!(spread > 0.0f)) continue;  // only when rounding makes omega 1 on a huge page
        const float difference = mean * omega - mu;
        const float variance = difference * difference / spread;
        if (variance > best_variance) {
            best_variance = variance;
            best = t;
        }
    }
    return best;
}

}  // namespace common
