// Never a wrong text from a region: a region that ends where a specular
// stripe washes a symbol's bars out shows, on every row, a whole shorter
// symbol with light up to the region's end. Interleaved 2 of 5 and Code 39
// have no check character, so only the page's grey beyond the region (the
// washed bars still dip below the paper) tells it from a real short
// symbol; a short symbol with its real quiet zone still reads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scenes.h"
#include "support/label_set.h"

namespace {

using fixtures::GreyPage;
using fixtures::Linear;

constexpr int kDpi = 200;
constexpr int kModule = 3;
constexpr int kWidth = 1200, kHeight = 300;
constexpr std::uint8_t kPaper = 240, kInk = 25;
// The region given to the call, in millimetres: its right edge 20 mm from
// the page's right edge, 40 mm (and the call's margin) wide.
constexpr int kRightMm = 20, kWidthMm = 40, kTopMm = 5, kHeightMm = 25;

// A label whose symbol starts `start_px` from the page's left; a stripe
// `stripe_modules` wide about column `stripe` washes the print out towards
// white, as a highlight on glossy print does (0: none).
GreyPage label(Linear type, const std::string& text, double start_px, double stripe, double stripe_modules) {
    GreyPage p;
    p.width = kWidth;
    p.height = kHeight;
    p.dpi = kDpi;
    p.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, kPaper);
    const fixtures::ModuleMatrix symbol = fixtures::encode_linear(type, text);
    fixtures::draw_linear_scaled(p, symbol, kModule, kHeight / 2, start_px + symbol.cols * kModule / 2.0, kHeight / 2.0,
                                 kInk, kPaper, 10);
    if (stripe > 0) {
        const double width = stripe_modules * kModule;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double d = (x - stripe) / width;
                double g = p.at(x, y);
                g += (250.0 - g) * 0.85 * std::exp(-d * d);
                p.at(x, y) = static_cast<std::uint8_t>(std::lround(g));
            }
    }
    return p;
}

struct Reads {
    std::string strict, fallback, lines;
};

// The region read by the strict entry, by the default one without scan
// lines, so that the texts come from the region alone, and by the default
// one with them: the lines are cut to the region too.
Reads read_region(const GreyPage& page, Linear type) {
    auto dib = fixtures::to_dib(page, 8);
    Reads r;
    for (std::string* out : {&r.strict, &r.fallback, &r.lines}) {
        STP_Options options{};
        options.flags = out == &r.fallback ? STP_OPT_NO_SCAN_LINES : 0;
        char codeline[128];
        int direction = 0;
        BarRegion* regions = nullptr;
        const int t = stripelon_test::type_code(type);
        const int rc = out == &r.strict ? STP_DecodeImageExStrict(dib.get(), 0, kRightMm, kTopMm, kWidthMm, kHeightMm,
                                                                  t, sizeof codeline, codeline, &regions, &direction)
                                        : STP_DecodeImageOpt(dib.get(), 0, kRightMm, kTopMm, kWidthMm, kHeightMm, t,
                                                             &options, sizeof codeline, codeline, &regions, &direction);
        if (regions != nullptr) STP_FreeRegion(regions);
        *out = rc == STP_OK ? std::string(codeline) : std::string("(none)");
    }
    return r;
}

TEST(RegionQuietZones, WashedOutBarsBeyondTheRegionAreNoQuietZone) {
    const GreyPage blank = label(Linear::Itf, "", 0, 0, 0);
    auto dib = fixtures::to_dib(blank, 8);
    BarRegion region{};
    ASSERT_EQ(stp_region_pixels(dib.get(), 0, kRightMm, kTopMm, kWidthMm, kHeightMm, &region), 0);
    // "403312196435": after "403312" the pair "19" begins with a wide bar, a
    // narrow space and a narrow bar, a stop pattern when the rest is washed
    // out; they end 63 modules from the symbol's start, 6 modules before
    // the region's end.
    const double head_end = region.x + region.width - 6 * kModule;
    const double start = head_end - 63 * kModule;
    const struct {
        const char* what;
        GreyPage page;
        const char* fallback;  // what the default entry reads
    } cases[] = {
        {"a stripe 4 modules wide, 3 beyond the pair's head",
         label(Linear::Itf, "403312196435", start, head_end + 3 * kModule, 4), "(none)"},
        {"a stripe 6 modules wide, 5 beyond it", label(Linear::Itf, "403312196435", start, head_end + 5 * kModule, 6),
         "(none)"},
        {"a stripe 9 modules wide, 10 beyond it", label(Linear::Itf, "403312196435", start, head_end + 10 * kModule, 9),
         "(none)"},
        {"the short symbol alone, paper beyond the region", label(Linear::Itf, "403312", start, 0, 0), "403312"},
        {"the short symbol, a stripe over the paper beyond",
         label(Linear::Itf, "403312", start, head_end + 20 * kModule, 6), "403312"},
    };
    for (const auto& c : cases) {
        const Reads r = read_region(c.page, Linear::Itf);
        // The strict entry reads the part before the stripe: the page shows
        // the fault it guards against.
        EXPECT_EQ(r.strict, "403312") << c.what;
        EXPECT_TRUE(r.fallback == c.fallback || r.fallback == "403312196435") << c.what << ": " << r.fallback;
        EXPECT_TRUE(r.lines == c.fallback || r.lines == "403312196435") << c.what << ", scan lines: " << r.lines;
    }
}

}  // namespace
