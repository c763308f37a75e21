// Codewords told by their whole grey profile rather than by element
// widths: where blur merges a codeword's narrow elements, or a shadow or
// a highlight's shoulder shifts its greys, the widths measured along a
// scan line are lost, but the profile across the codeword still matches
// the codeword's own pattern, blurred as the symbol is, better than any
// other. Every pattern of a cluster is rendered at a few samples per
// module, blurred, and compared with a profile by correlation, which no
// change of light or contrast over the codeword alters (nor, when asked,
// a light that changes evenly across it).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lattix {

inline constexpr int kTemplateSamplesPerModule = 4;
inline constexpr int kTemplateSamples = 17 * kTemplateSamplesPerModule;

// A grey profile across one codeword: kTemplateSamples values from its
// first bar's leading edge to its last space's trailing edge.
using CodewordProfile = std::array<float, kTemplateSamples>;

// The best pattern for a profile, and how far it stands out.
struct TemplateMatch {
    int value = -1;        // 0..928, -1 when the profile is flat
    int cluster = -1;      // 0, 3 or 6
    double score = 0;      // correlation with the best pattern, -1..1
    double runner_up = 0;  // correlation with the best pattern of another value
};

class CodewordTemplates {
public:
    // The patterns of clusters 0, 3 and 6 blurred by a Gaussian of
    // `blur_modules` modules (0: sharp), each with the space that ends the
    // codeword before it and the bar that begins the one after it. With
    // `level_slopes`, patterns and profiles are compared less their linear
    // trend too, which the shoulder of a highlight adds across a codeword.
    explicit CodewordTemplates(double blur_modules, bool level_slopes = false);

    // The best pattern of `cluster` (or of any cluster for -1) for the
    // profile. A profile whose greys span under `min_range` has no value.
    TemplateMatch best(const CodewordProfile& profile, int cluster, double min_range = 12) const;

    // The correlation of two profiles.
    static double correlation(const CodewordProfile& a, const CodewordProfile& b);

private:
    // Zero-mean patterns of unit length, scaled to kScale, value by value
    // per cluster.
    std::array<std::vector<std::int16_t>, 3> patterns_;
    bool level_slopes_ = false;
};

// The start pattern (17 modules, bar first, after a space) blurred by
// `blur_modules` as the templates are: the blur a symbol shows is the one
// whose start pattern matches its own best.
CodewordProfile start_pattern_profile(double blur_modules);

}  // namespace lattix
