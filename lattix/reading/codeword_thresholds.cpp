// Rounding thresholds and quantisation of element widths to module counts.
#include <algorithm>
#include <cmath>

#include "numeric/array_helpers.h"
#include "reading/codeword_classification.h"

namespace lattix {

namespace {

constexpr double kStep = 0.05;

struct Totals {
    double bars = 0.0;    // sum of the odd elements
    double spaces = 0.0;  // sum of the even elements
};

Totals totals(const ElementWidths& widths) {
    Totals t;
    for (int k = 0; k < kElementsPerCodeword; k += 2) {
        t.bars += widths[k];
        t.spaces += widths[k + 1];
    }
    return t;
}

void push(ThresholdList& list, double value) {
    if (list.count < kMaxThresholds) list.values[list.count++] = value;
}

// Whole-number module count from a rounded double; values far outside any
// codeword are clamped so that the conversion stays defined.
int to_count(double v) {
    if (std::isnan(v)) return 0;
    if (v > 1.0e6) return 1000000;
    if (v < -1.0e6) return -1000000;
    return static_cast<int>(v);
}

int sum_of(const ModuleCounts& m) {
    int s = 0;
    for (int v : m) s += v;
    return s;
}

}  // namespace

ThresholdList threshold_list(const ElementWidths& widths, double w, double f, double q) {
    ThresholdList list;
    if (!std::isfinite(w) || w <= 0.0 || !std::isfinite(f) || !std::isfinite(q)) return list;

    // Narrow elements: less than 0.9 module widths.
    const double t9 = w - 0.1 * w;
    for (int k = 0; k < kElementsPerCodeword; ++k) {
        if (widths[k] < t9) ++((k % 2 == 0) ? list.narrow_odd : list.narrow_even);
    }
    const Totals sums = totals(widths);

    // Tie-break: the side with more elements just over half a module past a
    // whole number counts one narrow element more; otherwise the even side.
    if (list.narrow_odd == list.narrow_even) {
        int i = 0;
        int j = 0;
        for (int k = 0; k < kElementsPerCodeword; ++k) {
            const double ratio = widths[k] / w;
            if (ratio > 1.0 && ratio - std::floor(ratio) > 0.5) ++((k % 2 == 0) ? i : j);
        }
        if (i > j) {
            ++list.narrow_odd;
        } else {
            ++list.narrow_even;
        }
    }

    const double nb = round_half_away(sums.bars / w);
    const double ns = round_half_away(sums.spaces / w);
    if (nb == 0.0 || ns == 0.0) return list;

    const double wb = sums.bars / nb;
    const double ws = sums.spaces / ns;
    const double r = 2.0 * std::fabs(wb - ws) / (wb + ws);

    if (list.narrow_even < list.narrow_odd) {
        // Descending from just below one half to the floor, then upwards
        // from one half.
        const double n0 = round_half_away((0.5 - f) / kStep);
        if (!(n0 >= 1.0)) return list;
        for (double k = n0 - 1.0; k >= 0.0 && list.count < kMaxThresholds; k -= 1.0) push(list, f + k * kStep);
        const double first = list.values[0];
        const double last = list.values[list.count - 1];
        const double m = round_half_away(std::fabs(last - first) / kStep);
        for (double k = 1.0; k <= m && list.count < kMaxThresholds; k += 1.0) push(list, first + k * kStep);
    } else {
        // Upwards from one half plus the bar/space imbalance to the ceiling,
        // then downwards to the floor.
        const double r5 = 0.5 + r;
        const double nbl = std::fmax(0.0, round_half_away((q - r5) / kStep));
        for (double k = 0.0; k < nbl && list.count < kMaxThresholds; k += 1.0) push(list, r5 + k * kStep);
        for (double k = 1.0; list.count < kMaxThresholds; k += 1.0) {
            const double value = r5 - k * kStep;
            if (value < f) break;
            push(list, value);
        }
    }
    return list;
}

ModuleQuantiser::ModuleQuantiser(const ElementWidths& widths, double w, int narrow_odd, int narrow_even)
    : valid_(std::isfinite(w) && w > 0.0), narrow_odd_(narrow_odd), narrow_even_(narrow_even) {
    if (!valid_) return;
    for (int k = 0; k < kElementsPerCodeword; ++k) {
        const double ratio = widths[k] / w;
        const double whole = std::trunc(ratio);
        fraction_[k] = ratio - whole;
        down_[k] = to_count(whole);
        up_[k] = to_count(whole + 1.0);
        down_at_least_1_[k] = std::max(down_[k], 1);
        up_at_least_1_[k] = std::max(up_[k], 1);
    }
    const Totals sums = totals(widths);
    const double nb = round_half_away(sums.bars / w);
    const double ns = round_half_away(sums.spaces / w);
    // An undefined quotient (0 modules) counts as different.
    same_width_ = nb != 0.0 && ns != 0.0 && sums.spaces / ns == sums.bars / nb;
    if (!same_width_) {
        // Rounding up adds one module, or none where both counts clamp
        // (to 1 at the bottom, to the far limit at the top).
        least_ = down_at_least_1_;
        sum_gap_ = kModulesPerCodeword - sum_of(least_);
        by_mask_ = true;
        for (int k = 0; k < kElementsPerCodeword; ++k) {
            if (up_at_least_1_[k] == down_at_least_1_[k] + 1) {
                raisable_ |= 1U << k;
            } else if (up_at_least_1_[k] != down_at_least_1_[k]) {
                by_mask_ = false;
            }
        }
        return;
    }
    for (int k = 0; k < kElementsPerCodeword; ++k) {
        nearest_[k] = to_count(round_half_away(widths[k] / w));
        nearest_at_least_1_[k] = std::max(nearest_[k], 1);
    }
    nearest_sum_ = sum_of(nearest_);
    if (nearest_sum_ == kModulesPerCodeword) {
        // at() returns the nearest counts at every threshold.
        least_ = nearest_at_least_1_;
        sum_gap_ = kModulesPerCodeword - sum_of(least_);
        by_mask_ = true;
    }
    long long pixels = 0;
    for (int v : widths) pixels += v;
    whole_pixels_ = pixels % kModulesPerCodeword == 0;
    if (!whole_pixels_) return;
    // Whole ratios keep their value; the others go alternately down and
    // up, the first one down.
    bool down = true;
    for (int k = 0; k < kElementsPerCodeword; ++k) {
        if (fraction_[k] == 0.0) {
            alternating_[k] = down_[k];
        } else {
            alternating_[k] = down ? down_[k] : up_[k];
            down = !down;
        }
    }
}

void ModuleQuantiser::round_pairs(double t_odd, double t_even, ModuleCounts& m) const {
    for (int k = 0; k < kElementsPerCodeword; ++k) {
        const double t = (k % 2 == 0) ? t_odd : t_even;
        m[k] = fraction_[k] >= t ? up_[k] : down_[k];
    }
}

ModuleCounts ModuleQuantiser::at(double t) const {
    ModuleCounts m{};
    if (!valid_) {
        m.fill(1);
        return m;
    }
    if (!same_width_) {
        // round_pairs(t, 1 - t), each count at least 1.
        const double t_even = 1.0 - t;
        for (int k = 0; k < kElementsPerCodeword; k += 2) {
            m[k] = fraction_[k] >= t ? up_at_least_1_[k] : down_at_least_1_[k];
            m[k + 1] = fraction_[k + 1] >= t_even ? up_at_least_1_[k + 1] : down_at_least_1_[k + 1];
        }
        return m;
    }
    if (nearest_sum_ == kModulesPerCodeword) return nearest_at_least_1_;
    m = nearest_;
    const bool asymmetric = t != 1.0 - t;
    if (sum_of(m) != kModulesPerCodeword && asymmetric && narrow_even_ < narrow_odd_) round_pairs(1.0 - t, t, m);
    if (sum_of(m) != kModulesPerCodeword && asymmetric && narrow_even_ > narrow_odd_) round_pairs(t, 1.0 - t, m);
    if (sum_of(m) != kModulesPerCodeword && whole_pixels_) m = alternating_;
    for (int& v : m)
        if (v <= 0) v = 1;
    return m;
}

ModuleCounts quantise_modules(const ElementWidths& widths, double w, double t, int narrow_odd, int narrow_even) {
    return ModuleQuantiser(widths, w, narrow_odd, narrow_even).at(t);
}

}  // namespace lattix
