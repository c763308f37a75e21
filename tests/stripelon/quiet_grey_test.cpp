// Never a wrong text: a quiet zone on a scan line must be paper in the
// line's grey. Hand-made profiles of what lies beside a symbol: paper with
// noise, the shading of a label curving away, faint print, and the bars
// of the rest of a symbol washed out under a specular stripe, which every
// threshold takes for light.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lines/quiet_grey.h"

namespace {

constexpr float kInk = 25.0f, kPaper = 240.0f;

// Paper with a fixed pattern of noise of up to `amplitude` levels.
std::vector<float> paper(int n, float level, float amplitude) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(level + amplitude * std::sin(static_cast<float>(i * i) * 0.7f));
    return v;
}

// Bars and spaces of 4 samples (ink and paper), lifted towards white by a
// stripe centred in the span and `half_width` samples wide, as glossy
// print under a light shows them.
std::vector<float> washed_bars(int n, float half_width) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) {
        const float g = (i / 4) % 2 == 0 ? kInk : kPaper;
        const float d = (static_cast<float>(i) - 0.5f * static_cast<float>(n)) / half_width;
        v.push_back(g + (250.0f - g) * 0.85f * std::exp(-d * d));
    }
    return v;
}

TEST(QuietInGrey, OnlyPaperIsQuiet) {
    std::vector<float> shading;
    for (int i = 0; i < 60; ++i) shading.push_back(240.0f - 1.2f * static_cast<float>(i));  // 240 down to 169
    std::vector<float> faint = paper(60, 240, 2);
    for (int i = 28; i < 32; ++i) faint[static_cast<std::size_t>(i)] = 215;  // print a tenth as dark as the bars
    std::vector<float> one_bar = paper(60, 240, 2);
    for (int i = 28; i < 32; ++i) one_bar[static_cast<std::size_t>(i)] = 130;  // a bar half as dark
    const struct {
        const char* what;
        std::vector<float> profile;
        float ink;
        bool quiet;
    } cases[] = {
        {"paper with noise", paper(60, 240, 3), kInk, true},
        {"paper of a thermal label, bars 20 levels darker", paper(60, 230, 2), 210, true},
        {"the shading of a label curving away", shading, kInk, true},
        {"print a tenth as dark as the bars", faint, kInk, true},
        {"a bar half as dark as the symbol's", one_bar, kInk, false},
        {"bars washed out under a stripe 20 samples wide", washed_bars(60, 20), kInk, false},
        {"bars washed out under a stripe 40 samples wide", washed_bars(60, 40), kInk, false},
    };
    for (const auto& c : cases) EXPECT_EQ(stripelon::quiet_in_grey(c.profile, 0, 59, c.ink, kPaper), c.quiet) << c.what;
    // Only the span asked about counts.
    std::vector<float> beside = paper(60, 240, 2);
    for (int i = 48; i < 54; ++i) beside[static_cast<std::size_t>(i)] = kInk;
    EXPECT_TRUE(stripelon::quiet_in_grey(beside, 0, 45, kInk, kPaper));
    EXPECT_FALSE(stripelon::quiet_in_grey(beside, 0, 59, kInk, kPaper));
}

}  // namespace
