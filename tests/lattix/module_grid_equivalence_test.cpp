// The symbol's module grid against its first form (kept in
// module_grid_reference.cpp): the same image, pixel for pixel, for aliased
// renders of random modules at pitches from one to three pixels, on boxes
// from a few rows to more than the rows scored, with noise, and for the
// refusals (no whole module count, too many pixels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "module_grid_reference.h"
#include "second_chance/module_grid.h"

namespace {

struct Render {
    common::GreyImagePtr image;
    lattix::InkBox box;
    double module = 0;
};

// Random modules scaled by nearest pixels to `pitch` pixels each, starting
// `offset` pixels into a paper margin, every pixel off by up to `noise`.
Render aliased_symbol(std::mt19937& rng, int modules, double pitch, double offset, int height, int noise) {
    constexpr int kMargin = 6, kPaper = 225, kInk = 30;
    std::bernoulli_distribution dark(0.5);
    std::vector<bool> ink(static_cast<std::size_t>(modules));
    for (std::size_t m = 0; m < ink.size(); ++m) ink[m] = dark(rng);
    ink.front() = ink.back() = true;  // the ink spans the modules
    const int width = static_cast<int>(offset + modules * pitch) + 2 * kMargin;
    Render r;
    r.image.reset(common::new_grey_image(256, height + 2 * kMargin, width));
    std::uniform_int_distribution<int> jitter(-noise, noise);
    for (int y = 0; y < r.image->height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5 - kMargin - offset) / pitch;
            const bool inside = y >= kMargin && y < kMargin + height && u >= 0 && u < modules;
            const int base = inside && ink[static_cast<std::size_t>(u)] ? kInk : kPaper;
            r.image->pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(std::clamp(base + jitter(rng), 0, 255));
        }
    // The box of the dark pixels, as the symbol's finder reports it.
    r.box.x0 = width;
    r.box.y0 = kMargin;
    r.box.y1 = kMargin + height - 1;
    for (int y = r.box.y0; y <= r.box.y1; ++y)
        for (int x = 0; x < width; ++x)
            if (r.image->pixels[static_cast<std::size_t>(y) * width + x] < (kPaper + kInk) / 2) {
                r.box.x0 = std::min(r.box.x0, x);
                r.box.x1 = std::max(r.box.x1, x);
            }
    r.box.paper = kPaper;
    r.box.ink = kInk;
    r.module = pitch;
    return r;
}

// The first place two images differ, or "" when they are the same.
std::string first_difference(const common::GreyImagePtr& got, const common::GreyImagePtr& want) {
    if (!got || !want) return got || want ? "only one image was made" : "";
    if (got->height != want->height || got->width != want->width) return "sizes differ";
    const std::size_t n = static_cast<std::size_t>(want->height) * static_cast<std::size_t>(want->width);
    for (std::size_t i = 0; i < n; ++i)
        if (got->pixels[i] != want->pixels[i]) return "pixel " + std::to_string(i) + " differs";
    return "";
}

TEST(ModuleGridEquivalence, SameImageAsTheFirstForm) {
    struct Case {
        int modules;
        double pitch;
        int height;  // rows of ink: below, near and above the rows scored
        int noise;
    };
    const Case cases[] = {
        {17, 1.0, 3, 0},    {40, 1.3, 12, 0},   {69, 1.5, 47, 20},   {86, 1.7, 49, 10},
        {103, 2.2, 97, 30}, {120, 2.9, 150, 0}, {137, 1.15, 60, 25}, {52, 3.0, 8, 40},
    };
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> offset(0.0, 1.0);
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modules) + " modules at " + std::to_string(c.pitch) + " px");
        const Render r = aliased_symbol(rng, c.modules, c.pitch, offset(rng), c.height, c.noise);
        ASSERT_TRUE(r.box.found());
        for (const int pixels_per_module : {1, 3})
            for (const int margin : {0, 5}) {
                const common::GreyImagePtr got =
                    lattix::module_grid_image(*r.image, r.box, r.module, pixels_per_module, margin, 1e7);
                const common::GreyImagePtr want =
                    lattix_reference::module_grid_image(*r.image, r.box, r.module, pixels_per_module, margin, 1e7);
                EXPECT_EQ(first_difference(got, want), "") << pixels_per_module << " px a module, margin " << margin;
                made += got != nullptr;
            }
        // Refused alike: too many pixels, and a module wider than the ink.
        EXPECT_EQ(lattix::module_grid_image(*r.image, r.box, r.module, 3, 5, 10.0), nullptr);
        EXPECT_EQ(lattix::module_grid_image(*r.image, r.box, 4.0 * r.box.x1, 3, 5, 1e7), nullptr);
    }
    EXPECT_EQ(made, 32);
}

}  // namespace
