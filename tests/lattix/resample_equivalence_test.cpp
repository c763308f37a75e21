// The second chance's resamplers against their first form (kept in
// resample_reference.cpp): every pixel of every cut-out must be the same,
// over random pages, frames and projective maps that reach inside, across
// and beyond the page's edges, on pages as small as one pixel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "resample_reference.h"
#include "second_chance/resample.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A page of noise over bars, so that the weights of every sample matter.
common::GreyImagePtr random_page(std::mt19937& rng, int height, int width) {
    common::GreyImagePtr g(common::new_grey_image(256, height, width));
    std::uniform_int_distribution<int> noise(-40, 40);
    const int period = std::uniform_int_distribution<int>(2, 9)(rng);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int base = ((x + y / 3) / period) % 2 ? 230 : 25;
            g->pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(std::clamp(base + noise(rng), 0, 255));
        }
    return g;
}

// The first place two cut-outs differ, or "" when they are the same.
std::string first_difference(const common::GreyImagePtr& got, const common::GreyImagePtr& want) {
    if (!got || !want) return got || want ? "one of the cut-outs is missing" : "";
    if (got->height != want->height || got->width != want->width) return "sizes differ";
    for (int y = 0; y < want->height; ++y)
        for (int x = 0; x < want->width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * want->width + x;
            if (got->pixels[i] != want->pixels[i])
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + std::to_string(got->pixels[i]) + " instead of " + std::to_string(want->pixels[i]);
        }
    return "";
}

struct PageSize {
    int height, width;
};
// Pages too small for any interior, pages just large enough, and pages
// like a cut-out's neighbourhood on a scan.
constexpr PageSize kPages[] = {{1, 1}, {1, 7}, {5, 2}, {3, 3}, {4, 4}, {4, 9}, {37, 23}, {90, 160}};

TEST(ResampleEquivalence, FramesMatchTheFirstFormPixelForPixel) {
    std::mt19937 rng(2602);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const PageSize& size : kPages) {
        const common::GreyImagePtr page = random_page(rng, size.height, size.width);
        for (int trial = 0; trial < 40; ++trial) {
            lattix::SampleFrame f;
            // Centres inside the page, on its edge and well off it.
            f.centre_x = (unit(rng) * 1.6 - 0.3) * size.width;
            f.centre_y = (unit(rng) * 1.6 - 0.3) * size.height;
            f.angle = trial % 4 == 0 ? 0.0 : (unit(rng) * 2 - 1) * kPi;
            f.scale = 0.3 + unit(rng) * 4;
            f.row_scale = trial % 3 == 0 ? 0.0 : 0.2 + unit(rng) * 3;
            f.rows = 1 + static_cast<int>(unit(rng) * 60);
            f.cols = 1 + static_cast<int>(unit(rng) * 120);
            const std::string what = "page " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                     ", trial " + std::to_string(trial);
            EXPECT_EQ(first_difference(lattix::resample_cubic(*page, f), lattix_reference::resample_cubic(*page, f)),
                      "")
                << "cubic, " << what;
            EXPECT_EQ(first_difference(lattix::resample_linear(*page, f), lattix_reference::resample_linear(*page, f)),
                      "")
                << "linear, " << what;
        }
    }
}

TEST(ResampleEquivalence, ProjectiveMapsMatchTheFirstFormPixelForPixel) {
    std::mt19937 rng(2603);
    std::uniform_real_distribution<double> unit(0, 1);
    int compared = 0;
    for (const PageSize& size : kPages) {
        const common::GreyImagePtr page = random_page(rng, size.height, size.width);
        for (int trial = 0; trial < 40; ++trial) {
            const int rows = 1 + static_cast<int>(unit(rng) * 50), cols = 1 + static_cast<int>(unit(rng) * 100);
            // A cut-out's corners onto a quadrilateral about the page, each
            // corner moved at random, some far enough to make the map fold.
            const double spread = trial % 5 == 0 ? 0.9 : 0.3;
            const std::array<lattix::PagePoint, 4> from{
                {{0, 0}, {cols - 1.0, 0}, {cols - 1.0, rows - 1.0}, {0, rows - 1.0}}};
            std::array<lattix::PagePoint, 4> to{};
            const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (std::size_t k = 0; k < 4; ++k) {
                to[k].x = (corners[k][0] + (unit(rng) * 2 - 1) * spread) * size.width;
                to[k].y = (corners[k][1] + (unit(rng) * 2 - 1) * spread) * size.height;
            }
            lattix::Homography map;
            if (!lattix::homography_from_points(from, to, map)) continue;
            const auto want = lattix_reference::resample_projective(*page, map, rows, cols);
            EXPECT_EQ(first_difference(lattix::resample_projective(*page, map, rows, cols), want), "")
                << "page " << size.width << "x" << size.height << ", trial " << trial;
            compared += want ? 1 : 0;
        }
    }
    // Most maps are sound and are compared, not refused by both.
    EXPECT_GT(compared, 200);
}

}  // namespace
