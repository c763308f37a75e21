// The look for bars before a large page is read along scan lines: a page
// of print gives it no patch of bars, a symbol at any angle, of low
// contrast, of large modules or among the print does; and through the whole call a turned
// symbol on a large page still reads while a page of print reads nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "locate/bar_patch.h"
#include "scenes.h"
#include "support/label_set.h"

namespace {

using fixtures::GreyPage;
using fixtures::Linear;

constexpr int kDpi = 200;

// A page of about 1.2 million pixels at 200 dpi: lines of letters drawn as
// short strokes of one or two pixels, the light between lines of text
// narrower than a millimetre at places, and a rule across the page.
GreyPage print_page(std::uint32_t seed) {
    GreyPage page;
    page.width = 1000;
    page.height = 1200;
    page.dpi = kDpi;
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 245);
    std::uint32_t state = seed * 2654435761u + 1u;
    const auto below = [&](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (int y = 60; y + 24 < page.height - 60; y += 26 + static_cast<int>(below(6))) {
        for (int x = 60; x < page.width - 80;) {
            const int height = below(4) == 0 ? 20 : 14;
            const int stroke = 1 + static_cast<int>(below(2));
            for (int dy = 20 - height; dy < 20; ++dy)
                for (int dx = 0; dx < stroke; ++dx) page.at(x + dx, y + dy) = 30;
            x += 3 + static_cast<int>(below(5)) + (below(8) == 0 ? 12 : 0);
        }
    }
    for (int x = 60; x < page.width - 60; ++x)
        for (int dy = 0; dy < 2; ++dy) page.at(x, 640 + dy) = 40;
    return page;
}

GreyPage blank(std::uint8_t paper, int width = 1000, int height = 1200, int dpi = kDpi) {
    GreyPage page;
    page.width = width;
    page.height = height;
    page.dpi = dpi;
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, paper);
    return page;
}

// A Code 128 symbol of 2 px modules, bars 80 px tall (or of `module` px
// and bars 30 modules tall), at the page's middle, turned by `degrees`
// with the page; ink and paper as given.
GreyPage with_symbol(GreyPage page, double degrees, std::uint8_t ink, std::uint8_t paper, double module = 2.0,
                     const char* text = "PATCH-42") {
    const fixtures::ModuleMatrix symbol = fixtures::encode_linear(Linear::Code128, text);
    const int bars = module > 2.0 ? static_cast<int>(30 * module) : 80;
    fixtures::draw_linear_scaled(page, symbol, module, bars, page.width / 2.0, page.height / 2.0, ink, paper);
    fixtures::Degradation d;
    d.rotate_deg = degrees;
    d.blur_sigma = 0.7;
    d.noise_sigma = 2.5;
    fixtures::degrade(page, d);
    return page;
}

GreyPage degraded(GreyPage page) {
    fixtures::Degradation d;
    d.blur_sigma = 0.7;
    d.noise_sigma = 2.5;
    fixtures::degrade(page, d);
    return page;
}

bool shows(const GreyPage& page) {
    const common::GreyView view{page.pixels.data(), page.height, page.width, 256, 255};
    return stripelon::shows_bar_patch(view, fixtures::pels_per_metre(page.dpi));
}

TEST(BarPatch, PrintShowsNoneAndASymbolShowsOneAtAnyAngleAndContrast) {
    const struct {
        const char* what;
        GreyPage page;
        bool expected;
    } cases[] = {
        {"page of print", degraded(print_page(1)), false},
        {"another page of print", degraded(print_page(2)), false},
        {"paper and noise", degraded(blank(240)), false},
        {"symbol upright", with_symbol(blank(245), 0, 30, 245), true},
        {"symbol turned 37 degrees", with_symbol(blank(245), 37, 30, 245), true},
        {"symbol turned 90 degrees", with_symbol(blank(245), 90, 30, 245), true},
        {"symbol 20 grey levels darker than its paper", with_symbol(blank(230), 0, 210, 230), true},
        {"symbol among print", with_symbol(print_page(3), 12, 30, 245), true},
        {"modules of 1.7 mm, wide bars and spaces of 7 mm",
         with_symbol(blank(245, 1400, 900, 300), 0, 30, 245, 20.0, "P4"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(shows(c.page), c.expected) << c.what;
}

TEST(BarPatch, UnjudgedPagesCountAsShowingBars) {
    const GreyPage page = degraded(print_page(4));
    const common::GreyView view{page.pixels.data(), page.height, page.width, 256, 255};
    EXPECT_TRUE(stripelon::shows_bar_patch(view, 0));
    // So fine that a block's sums could pass 32 bits.
    EXPECT_TRUE(stripelon::shows_bar_patch(view, fixtures::pels_per_metre(4000)));
    const common::GreyView strip{page.pixels.data(), 20, page.width, 256, 255};
    EXPECT_TRUE(stripelon::shows_bar_patch(strip, fixtures::pels_per_metre(kDpi)));
}

TEST(BarPatch, TheWholeCallReadsATurnedSymbolOnALargePageAndNothingOnPrint) {
    auto turned = fixtures::to_dib(with_symbol(print_page(5), 37, 30, 245), 8);
    const stripelon_test::Outcome read = stripelon_test::decode(turned.get(), 0, 0, 0, 0, 0, STP_CODE128);
    ASSERT_EQ(read.result, STP_OK);
    ASSERT_EQ(read.texts.size(), 1u);
    EXPECT_EQ(read.texts[0], "PATCH-42");
    auto print = fixtures::to_dib(degraded(print_page(6)), 8);
    EXPECT_EQ(stripelon_test::decode(print.get(), 0, 0, 0, 0, 0, STP_CODE128).result, STP_NOTHING_DECODED);
}

}  // namespace
