// EAN-13 read from the grey along a line: libzint symbols drawn at one to
// three pixels a module, blurred as a phone camera blurs them (a sensor
// that averages each pixel, then a Gaussian), with noise and whole grey
// levels; read in both directions, and never read as another text when a
// digit is wrong, a part is missing, a highlight covers a digit, the line
// leaves the symbol part-way or the bars are no EAN-13 at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decoders/ean13_profile.h"
#include "decoders/ean13_tables.h"
#include "support/fixtures.h"
#include "support/seeded_random.h"

namespace {

using stripelon::Ean13ProfileReading;
using stripelon::read_ean13_profile;

struct Drawing {
    float module;  // pixels per module
    float blur;    // Gaussian deviation in modules
    float noise;   // grey levels, standard deviation
    std::uint32_t seed;
    float paper = 200.0f;
    float ink = 40.0f;
};

// The modules of a libzint symbol's one row, 1 dark.
std::vector<std::uint8_t> zint_modules(fixtures::Linear type, const std::string& text) {
    const fixtures::ModuleMatrix m = fixtures::encode_linear(type, text);
    EXPECT_GT(m.rows, 0) << m.error;
    std::vector<std::uint8_t> row;
    for (int c = 0; c < m.cols; ++c) row.push_back(m.at(0, c) ? 1 : 0);
    while (!row.empty() && row.back() == 0) row.pop_back();
    std::size_t first = 0;
    while (first < row.size() && row[first] == 0) ++first;
    return {row.begin() + static_cast<long>(first), row.end()};
}

// The modules of 13 digits as written, check digit or not.
std::vector<std::uint8_t> ean_modules(const std::string& digits) {
    std::vector<std::uint8_t> out;
    const auto put = [&](const int* widths, bool dark) {
        for (int i = 0; i < 4; ++i, dark = !dark)
            for (int w = 0; w < widths[i]; ++w) out.push_back(dark ? 1 : 0);
    };
    for (int b : {1, 0, 1}) out.push_back(static_cast<std::uint8_t>(b));
    const int leading = digits[0] - '0';
    for (int p = 0; p < 6; ++p) {
        const auto& set =
            stripelon::kEan13LeadingDigit.entries[leading][p] == 0 ? stripelon::kEan13SetA : stripelon::kEan13SetB;
        put(set.entries[digits[static_cast<std::size_t>(1 + p)] - '0'], false);
    }
    for (int b : {0, 1, 0, 1, 0}) out.push_back(static_cast<std::uint8_t>(b));
    for (int p = 0; p < 6; ++p) put(stripelon::kEan13SetC.entries[digits[static_cast<std::size_t>(7 + p)] - '0'], true);
    for (int b : {1, 0, 1}) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// The grey along a line across the modules with `quiet` light modules on
// each side (light_after on the right when given).
std::vector<float> draw(const std::vector<std::uint8_t>& modules, const Drawing& how, float quiet = 12.0f,
                        float light_after = -1.0f) {
    const float after = light_after >= 0.0f ? light_after : quiet;
    fixtures::SeededRandom random(how.seed);
    const float phase = static_cast<float>(random.uniform());
    const int n = static_cast<int>((quiet + after + static_cast<float>(modules.size())) * how.module);
    // The sensor: each pixel the mean of 16 points across it.
    std::vector<float> dark(static_cast<std::size_t>(n), 0.0f);
    for (int x = 0; x < n; ++x) {
        float sum = 0.0f;
        for (int k = 0; k < 16; ++k) {
            const float u =
                (static_cast<float>(x) + (static_cast<float>(k) + 0.5f) / 16.0f - phase) / how.module - quiet;
            const int i = static_cast<int>(std::floor(u));
            if (i >= 0 && i < static_cast<int>(modules.size()) && modules[static_cast<std::size_t>(i)] != 0)
                sum += 1.0f;
        }
        dark[static_cast<std::size_t>(x)] = sum / 16.0f;
    }
    // The lens.
    const float sigma = how.blur * how.module;
    const int reach = static_cast<int>(std::ceil(4.0f * sigma));
    std::vector<float> grey(static_cast<std::size_t>(n));
    for (int x = 0; x < n; ++x) {
        float sum = 0.0f, weight = 0.0f;
        for (int k = -reach; k <= reach; ++k) {
            const int i = std::clamp(x + k, 0, n - 1);
            const float w = std::exp(-0.5f * static_cast<float>(k * k) / (sigma * sigma));
            sum += w * dark[static_cast<std::size_t>(i)];
            weight += w;
        }
        const float g =
            how.paper - (how.paper - how.ink) * sum / weight + how.noise * static_cast<float>(random.normal());
        grey[static_cast<std::size_t>(x)] = std::round(std::clamp(g, 0.0f, 255.0f));
    }
    return grey;
}

std::string read(const std::vector<float>& grey, Ean13ProfileReading* out = nullptr) {
    Ean13ProfileReading reading;
    if (!read_ean13_profile(grey, reading)) return "(none)";
    if (out != nullptr) *out = reading;
    return reading.text;
}

struct ReadCase {
    const char* text;
    Drawing how;
};

TEST(Ean13Profile, BlurredSymbolsReadInBothDirections) {
    // Modules of 1.2 to 3 pixels, blur up to 0.8 of a module: a threshold
    // loses the thin elements of all but the sharpest of these.
    const ReadCase cases[] = {
        {"9780441014989", {1.5f, 0.65f, 2.0f, 1}}, {"5030159003930", {1.5f, 0.8f, 2.0f, 2}},
        {"4006381333931", {1.3f, 0.55f, 1.5f, 3}}, {"9780345348036", {2.0f, 0.8f, 3.0f, 4}},
        {"0012345678905", {3.0f, 0.5f, 3.0f, 5}},  {"8886316200561", {1.7f, 0.7f, 2.0f, 6}},
        {"5000213002834", {1.2f, 0.45f, 1.0f, 7}}, {"7622300489434", {2.5f, 0.75f, 4.0f, 8, 170.0f, 90.0f}},
    };
    for (const ReadCase& c : cases) {
        std::vector<float> grey = draw(zint_modules(fixtures::Linear::Ean13, c.text), c.how);
        Ean13ProfileReading reading;
        EXPECT_EQ(read(grey, &reading), c.text) << c.text << " at " << c.how.module << " px, blur " << c.how.blur;
        EXPECT_FALSE(reading.reversed);
        // The symbol's place: 12 quiet modules in, 95 modules long.
        const float module = c.how.module;
        EXPECT_NEAR(reading.from, 12.0f * module, 1.5f * module) << c.text;
        EXPECT_NEAR(reading.to, 107.0f * module, 1.5f * module) << c.text;
        const std::vector<float> mirrored(grey.rbegin(), grey.rend());
        EXPECT_EQ(read(mirrored, &reading), c.text) << c.text << " mirrored";
        EXPECT_TRUE(reading.reversed);
    }
}

TEST(Ean13Profile, TightCropsAndLightLevels) {
    // Two modules of light before the symbol and the line's end one and a
    // half after it, as a close crop leaves them.
    const std::vector<std::uint8_t> modules = zint_modules(fixtures::Linear::Ean13, "9780804816632");
    EXPECT_EQ(read(draw(modules, {1.8f, 0.6f, 2.0f, 11}, 2.6f, 1.6f)), "9780804816632");
    // Grey paper and ink only 50 levels darker.
    EXPECT_EQ(read(draw(modules, {1.8f, 0.6f, 1.0f, 12, 150.0f, 100.0f})), "9780804816632");
}

TEST(Ean13Profile, NothingElseReads) {
    fixtures::SeededRandom random(2024);
    int read_any = 0;
    for (int k = 0; k < 12; ++k) {
        // Twelve random digits with a check digit that does not hold.
        std::string digits;
        int sum = 0;
        for (int i = 0; i < 12; ++i) {
            const int d = static_cast<int>(random.below(10));
            digits.push_back(static_cast<char>('0' + d));
            sum += d * (i % 2 == 1 ? 3 : 1);
        }
        digits.push_back(static_cast<char>('0' + ((10 - sum % 10) % 10 + 1 + random.below(9)) % 10));
        const Drawing how{1.3f + 0.1f * static_cast<float>(k), 0.5f + 0.03f * static_cast<float>(k), 2.0f,
                          static_cast<std::uint32_t>(100 + k)};
        const std::string text = read(draw(ean_modules(digits), how));
        EXPECT_EQ(text, "(none)") << digits << " read as " << text;
        read_any += text != "(none)";
    }
    EXPECT_EQ(read_any, 0);

    const std::vector<std::uint8_t> whole = zint_modules(fixtures::Linear::Ean13, "4006381333931");
    const Drawing how{1.6f, 0.6f, 2.0f, 21};
    // Cut after the centre guard and two digits of the right half.
    EXPECT_EQ(read(draw(std::vector<std::uint8_t>(whole.begin(), whole.begin() + 64), how)), "(none)");
    // A highlight over one digit: its bars gone to paper.
    std::vector<std::uint8_t> glared = whole;
    for (int k = 64; k < 71; ++k) glared[static_cast<std::size_t>(k)] = 0;
    const std::string under_glare = read(draw(glared, how));
    EXPECT_EQ(under_glare, "(none)");
    // Code 128 and Interleaved 2 of 5 of about the same length.
    EXPECT_EQ(read(draw(zint_modules(fixtures::Linear::Code128, "AB12345678"), how)), "(none)");
    EXPECT_EQ(read(draw(zint_modules(fixtures::Linear::Itf, "00012345678905"), how)), "(none)");
    // Paper alone, a line too short for a symbol, and a symbol with a
    // sample that is no number.
    EXPECT_EQ(read(std::vector<float>(400, 200.0f)), "(none)");
    EXPECT_EQ(read(std::vector<float>(40, 100.0f)), "(none)");
    std::vector<float> spoilt = draw(whole, how);
    spoilt[spoilt.size() / 2] = std::nanf("");
    EXPECT_EQ(read(spoilt), "(none)");
}

// A line that crosses a turned symbol near its top edge leaves it part-way
// and meets other bars (the neighbouring print) in its last digits: drawn
// as the symbol of the seed's digits with the modules from `cut` on drawn at
// random. Without the rule that both halves fit alike, or the margin the
// next valid text must keep in proportion to the text's own cost, each of
// these seeds reads a text with other digits.
TEST(Ean13Profile, ALineLeavingTheSymbolReadsNothingElse) {
    const std::uint32_t seeds[] = {46, 83, 148, 164, 213, 216, 233, 246, 340, 346, 380, 47, 156, 241};
    for (const std::uint32_t seed : seeds) {
        fixtures::SeededRandom random(seed);
        std::string digits;
        for (int i = 0; i < 12; ++i) digits.push_back(static_cast<char>('0' + random.below(10)));
        std::vector<std::uint8_t> modules = zint_modules(fixtures::Linear::Ean13, digits);
        const std::size_t cut = 70 + random.below(22);
        for (std::size_t k = cut; k < modules.size(); ++k) modules[k] = static_cast<std::uint8_t>(random.below(2));
        Drawing how{1.3f + 0.7f * static_cast<float>(random.uniform()),
                    0.4f + 0.5f * static_cast<float>(random.uniform()), 3.0f, seed + 1000};
        const std::string text = read(draw(modules, how));
        EXPECT_TRUE(text == "(none)" || text.substr(0, 12) == digits) << "seed " << seed << " read " << text;
    }
}

}  // namespace
