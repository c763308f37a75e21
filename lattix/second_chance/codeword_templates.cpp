#include "second_chance/codeword_templates.h"

#include <algorithm>
#include <cmath>

#include "reading/codeword_classification.h"

namespace lattix {

namespace {

// The integer scale of a normalised pattern: a dot product of two stays
// within 32 bits (68 x 2047^2) and sums in vectorisable integer steps.
constexpr double kScale = 2047;
// Modules rendered either side of the codeword, for the blur to draw from.
constexpr int kContext = 3;
constexpr int kRendered = kTemplateSamples + 2 * kContext * kTemplateSamplesPerModule;

// One pattern rendered dark 0, light 1, with its neighbours' ends: the
// space before it, the bar after it, and beyond those half grey (either
// colour), blurred and cut to the codeword.
CodewordProfile render(const ModuleCounts& widths, const std::vector<double>& kernel) {
    std::array<double, kRendered> sharp{};
    const int s = kTemplateSamplesPerModule;
    for (int i = 0; i < kRendered; ++i) sharp[static_cast<std::size_t>(i)] = 0.5;
    for (int i = 0; i < s; ++i) {
        sharp[static_cast<std::size_t>(kContext * s - 1 - i)] = 1;                 // the space before
        sharp[static_cast<std::size_t>(kContext * s + kTemplateSamples + i)] = 0;  // the bar after
    }
    int at = kContext * s;
    for (int e = 0; e < kElementsPerCodeword; ++e) {
        const double grey = e % 2 == 0 ? 0 : 1;
        for (int k = 0; k < widths[static_cast<std::size_t>(e)] * s; ++k) sharp[static_cast<std::size_t>(at++)] = grey;
    }
    CodewordProfile out{};
    const int reach = static_cast<int>(kernel.size() / 2);
    for (int i = 0; i < kTemplateSamples; ++i) {
        const int centre = kContext * s + i;
        double sum = 0;
        for (int d = -reach; d <= reach; ++d)
            sum += kernel[static_cast<std::size_t>(d + reach)] *
                   sharp[static_cast<std::size_t>(std::clamp(centre + d, 0, kRendered - 1))];
        out[static_cast<std::size_t>(i)] = static_cast<float>(sum);
    }
    return out;
}

// A Gaussian of `blur_modules` modules in samples, summing to 1, at most
// the context wide either side.
std::vector<double> blur_kernel(double blur_modules) {
    const double sigma = blur_modules * kTemplateSamplesPerModule;
    const int reach = std::min(static_cast<int>(std::ceil(3 * sigma)), kContext * kTemplateSamplesPerModule);
    if (reach <= 0) return {1.0};
    std::vector<double> k(static_cast<std::size_t>(2 * reach + 1));
    double sum = 0;
    for (int d = -reach; d <= reach; ++d)
        sum += k[static_cast<std::size_t>(d + reach)] = std::exp(-0.5 * d * d / (sigma * sigma));
    for (double& w : k) w /= sum;
    return k;
}

// The profile less its mean (and its linear trend, when `level` is set),
// scaled to length kScale; false when flat. A highlight's shoulder or a
// shadow's edge adds a slope across a codeword that the mean alone leaves.
bool normalised(const CodewordProfile& p, std::array<std::int16_t, kTemplateSamples>& out, bool level) {
    constexpr double kMid = (kTemplateSamples - 1) / 2.0;
    double mean = 0, slope = 0, spread = 0;
    for (int i = 0; i < kTemplateSamples; ++i) {
        mean += p[static_cast<std::size_t>(i)];
        slope += (i - kMid) * p[static_cast<std::size_t>(i)];
        spread += (i - kMid) * (i - kMid);
    }
    mean /= kTemplateSamples;
    slope = level ? slope / spread : 0;
    std::array<double, kTemplateSamples> rest{};
    double norm = 0;
    for (int i = 0; i < kTemplateSamples; ++i) {
        const double v = p[static_cast<std::size_t>(i)] - mean - slope * (i - kMid);
        rest[static_cast<std::size_t>(i)] = v;
        norm += v * v;
    }
    if (norm <= 1e-12) return false;
    const double k = kScale / std::sqrt(norm);
    for (int i = 0; i < kTemplateSamples; ++i)
        out[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(rest[static_cast<std::size_t>(i)] * k));
    return true;
}

int cluster_index(int cluster) { return cluster == 0 ? 0 : cluster == 3 ? 1 : cluster == 6 ? 2 : -1; }

}  // namespace

CodewordProfile start_pattern_profile(double blur_modules) {
    return render({8, 1, 1, 1, 1, 1, 1, 3}, blur_kernel(blur_modules));
}

CodewordTemplates::CodewordTemplates(double blur_modules, bool level_slopes) : level_slopes_(level_slopes) {
    const std::vector<double> kernel = blur_kernel(blur_modules);
    std::array<std::int16_t, kTemplateSamples> n{};
    for (int c = 0; c < 3; ++c) {
        std::vector<std::int16_t>& all = patterns_[static_cast<std::size_t>(c)];
        all.assign(static_cast<std::size_t>(kCodewordValues) * kTemplateSamples, 0);
        for (int value = 0; value < kCodewordValues; ++value) {
            ModuleCounts widths{};
            if (!codeword_widths(3 * c, value, widths)) continue;
            if (normalised(render(widths, kernel), n, level_slopes_))
                std::copy(n.begin(), n.end(), all.begin() + static_cast<std::ptrdiff_t>(value) * kTemplateSamples);
        }
    }
}

TemplateMatch CodewordTemplates::best(const CodewordProfile& profile, int cluster, double min_range) const {
    TemplateMatch m;
    const auto [lo, hi] = std::minmax_element(profile.begin(), profile.end());
    std::array<std::int16_t, kTemplateSamples> p{};
    if (*hi - *lo < min_range || !normalised(profile, p, level_slopes_)) return m;
    int best_dot = -(1 << 30), second_dot = -(1 << 30);
    for (int c = 0; c < 3; ++c) {
        if (cluster >= 0 && c != cluster_index(cluster)) continue;
        const std::int16_t* t = patterns_[static_cast<std::size_t>(c)].data();
        for (int value = 0; value < kCodewordValues; ++value, t += kTemplateSamples) {
            int dot = 0;
            for (int i = 0; i < kTemplateSamples; ++i) dot += t[i] * p[static_cast<std::size_t>(i)];
            if (dot > best_dot) {
                if (m.value != value) second_dot = best_dot;
                best_dot = dot;
                m.value = value;
                m.cluster = 3 * c;
            } else if (dot > second_dot) {
                second_dot = dot;
            }
        }
    }
    m.score = best_dot / (kScale * kScale);
    m.runner_up = second_dot / (kScale * kScale);
    return m;
}

double CodewordTemplates::correlation(const CodewordProfile& a, const CodewordProfile& b) {
    std::array<std::int16_t, kTemplateSamples> x{}, y{};
    if (!normalised(a, x, false) || !normalised(b, y, false)) return 0;
    long long dot = 0;
    for (int i = 0; i < kTemplateSamples; ++i) dot += x[static_cast<std::size_t>(i)] * y[static_cast<std::size_t>(i)];
    return static_cast<double>(dot) / (kScale * kScale);
}

}  // namespace lattix
