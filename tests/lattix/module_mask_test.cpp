// The quantiser's mask form against its count vectors: wherever by_mask()
// holds, the codeword reader tries thresholds by mask and sum alone, so
// each mask must give at(t)'s counts, the popcount must tell a sum of 17,
// and two thresholds must share a mask exactly when they share counts.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "reading/codeword_classification.h"

namespace {

using lattix::ElementWidths;
using lattix::ModuleCounts;

int total(const ModuleCounts& m) { return std::accumulate(m.begin(), m.end(), 0); }

// Checks the mask form on every threshold the reader would try for these
// widths at module width w and floor f; returns whether the form applied.
bool check_masks(const ElementWidths& widths, double w, double f) {
    const lattix::ThresholdList list = lattix::threshold_list(widths, w, f, 0.95);
    const lattix::ModuleQuantiser q(widths, w, list.narrow_odd, list.narrow_even);
    if (!q.by_mask()) return false;
    for (int a = 0; a < list.count; ++a) {
        const double ta = list.values[static_cast<std::size_t>(a)];
        const unsigned ma = q.up_mask(ta);
        const ModuleCounts ca = q.at(ta);
        EXPECT_EQ(q.counts(ma), ca) << "threshold " << ta;
        EXPECT_EQ(std::popcount(ma) == q.sum_gap(), total(ca) == lattix::kModulesPerCodeword) << "threshold " << ta;
        for (int b = 0; b < list.count; ++b) {
            const double tb = list.values[static_cast<std::size_t>(b)];
            EXPECT_EQ(ma == q.up_mask(tb), ca == q.at(tb)) << "thresholds " << ta << " and " << tb;
        }
    }
    return true;
}

TEST(ModuleMask, AgreesWithCountsOnChosenWidths) {
    struct Case {
        const char* name;
        ElementWidths widths;
        bool by_mask;
    };
    const Case cases[] = {
        // Bars wider than spaces: the common form.
        {"uneven bars and spaces", {8, 2, 3, 2, 3, 2, 3, 10}, true},
        // Empty runs: rounding up cannot lift a count already raised to 1.
        {"zero widths", {0, 5, 0, 9, 3, 0, 12, 4}, true},
        // Equal module widths whose nearest counts sum to 17.
        {"equal widths summing to 17", {15, 3, 3, 3, 3, 3, 3, 18}, true},
        // Equal module widths off 17: the special paths stay in at().
        {"equal widths off 17", {6, 6, 6, 6, 6, 6, 6, 6}, false},
        // Counts clamped at the far limit round up to the same count.
        {"huge widths", {2000000000, 1, 1, 1, 1, 1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double w = lattix::measured_module_width(c.widths);
        for (const double f : {0.05, 0.2}) EXPECT_EQ(check_masks(c.widths, w, f), c.by_mask);
    }
}

TEST(ModuleMask, AgreesWithCountsOnSeededWidths) {
    // Codeword-like widths (1 to 6 modules of 2 to 5 pixels, each element
    // off by up to 2 pixels) at their own and at slightly wrong module
    // widths, as the reader meets them on blurred lines.
    std::mt19937 rng(26);
    std::uniform_int_distribution<int> modules(1, 6);
    std::uniform_int_distribution<int> pixels(2, 5);
    std::uniform_int_distribution<int> jitter(-2, 2);
    std::uniform_real_distribution<double> scale(0.85, 1.15);
    int masked = 0;
    for (int n = 0; n < 400; ++n) {
        ElementWidths widths{};
        const int p = pixels(rng);
        for (int& v : widths) v = std::max(0, modules(rng) * p + jitter(rng));
        const double w = lattix::measured_module_width(widths);
        const double s = scale(rng);
        const double f = n % 2 == 0 ? 0.05 : 0.2;
        masked += check_masks(widths, w, f);
        masked += check_masks(widths, w * s, f);
        if (HasFailure()) break;
    }
    EXPECT_GT(masked, 600);
}

}  // namespace
