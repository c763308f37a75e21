// Finding the holes themselves: faint holes that blur has run together are
// cut apart at their saddle, and a dark area larger than a glyph is never
// taken for holes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "hole_finder.h"
#include "region_raster.h"

namespace {

constexpr double kPpmm200 = 7.874;

perfocr::RegionRaster card_raster(int width, int height) {
    perfocr::RegionRaster r;
    r.width = r.image_width = width;
    r.height = r.image_height = height;
    r.pixels_per_mm = kPpmm200;
    r.cells.assign(static_cast<std::size_t>(width) * height, 215);
    return r;
}

// Darkens the raster by a blurred hole: `depth` grey levels at its centre
// (continuous coordinates), falling off over `sigma` pixels.
void add_blurred_hole(perfocr::RegionRaster& r, double cx, double cy, double depth, double sigma) {
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const double d2 = (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy);
            std::uint8_t& v = r.cells[static_cast<std::size_t>(y) * r.width + x];
            v = static_cast<std::uint8_t>(std::max(0.0, v - depth * std::exp(-d2 / (2 * sigma * sigma))));
        }
}

// Two light-band holes one 0.5 mm pitch apart at 200 dpi, blurred: too
// faint for the dark level, and one spot at the faint level, whose saddle
// splits it into the two holes.
TEST(HoleFinder, FaintHolesRunTogetherAreCutAtTheirSaddle) {
    perfocr::RegionRaster r = card_raster(40, 24);
    add_blurred_hole(r, 12.0, 10.0, 75, 1.3);
    add_blurred_hole(r, 15.94, 10.0, 75, 1.3);
    EXPECT_TRUE(perfocr::find_holes(r, perfocr::HoleLevel::Dark).empty());
    std::vector<perfocr::HoleCentre> holes = perfocr::find_holes(r, perfocr::HoleLevel::Faint);
    ASSERT_EQ(holes.size(), 2u);
    std::sort(holes.begin(), holes.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    EXPECT_NEAR(holes[0].x, 12.0, 0.3);
    EXPECT_NEAR(holes[1].x, 15.94, 0.3);
    EXPECT_NEAR(holes[0].y, 10.0, 0.3);
    EXPECT_NEAR(holes[1].y, 10.0, 0.3);
}

// A dark bar wider than any glyph (print) with darker pits in it is no
// hole at either level.
TEST(HoleFinder, ADarkAreaLargerThanAGlyphIsNoHole) {
    perfocr::RegionRaster r = card_raster(60, 24);
    for (int y = 8; y < 16; ++y)
        for (int x = 10; x < 50; ++x) r.cells[static_cast<std::size_t>(y) * r.width + x] = 60;
    add_blurred_hole(r, 20.5, 12.0, 40, 0.8);
    add_blurred_hole(r, 35.5, 12.0, 40, 0.8);
    EXPECT_TRUE(perfocr::find_holes(r, perfocr::HoleLevel::Dark).empty());
    EXPECT_TRUE(perfocr::find_holes(r, perfocr::HoleLevel::Faint).empty());
}

}  // namespace
