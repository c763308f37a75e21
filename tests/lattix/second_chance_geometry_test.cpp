// The symbol's geometry from its own patterns: the projective map through
// four points, the corners found from the start and stop patterns of a
// symbol seen askew, half in shadow or smeared by motion against the
// corners it was drawn with, and the candidates the page's texture gives
// at any angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "second_chance/pattern_geometry.h"
#include "second_chance/resample.h"
#include "second_chance/texture_candidates.h"
#include "support/fixtures.h"

namespace {

using lattix::Homography;
using lattix::PagePoint;

constexpr double kPi = 3.14159265358979323846;

double distance(const PagePoint& a, const PagePoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(Homography, TakesEachPointToItsImageAndRefusesThreeOnALine) {
    const std::array<PagePoint, 4> from{PagePoint{0, 0}, {400, 0}, {400, 100}, {0, 100}};
    const std::array<PagePoint, 4> to{PagePoint{31.5, 12}, {420, 40.25}, {401, 170}, {22, 139}};
    Homography h;
    ASSERT_TRUE(lattix::homography_from_points(from, to, h));
    for (std::size_t k = 0; k < 4; ++k) EXPECT_LT(distance(h.map(from[k].x, from[k].y), to[k]), 1e-6) << k;
    const std::array<PagePoint, 4> line{PagePoint{0, 0}, {1, 1}, {2, 2}, {0, 5}};
    EXPECT_FALSE(lattix::homography_from_points(line, to, h));
}

// A symbol drawn upright at 3 px per module, then seen through a keystone
// (one side a fifth shorter than the other) and a turn; the patterns'
// lines must end within a module of the corners it was drawn with, in the
// order the reading direction gives, and the modules must narrow towards
// the short side.
TEST(SymbolQuad, CornersOfASymbolSeenAskew) {
    const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({"DAQ D1234567 DCS SAMPLE DAC JANE", 3, 4});
    ASSERT_GT(symbol.rows, 0) << symbol.error;
    const int m = 3, quiet = 10;
    const int w = symbol.cols * m + 2 * quiet, h = symbol.rows * 3 * m + 2 * quiet;
    common::GreyImagePtr flat(common::new_grey_image(256, h, w));
    ASSERT_TRUE(flat);
    // Storage order: row 0 is the bottom, so symbol row r lies at the top
    // for r = 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int r = (h - 1 - y - quiet) / (3 * m), c = (x - quiet) / m;
            const bool inside = x >= quiet && x < w - quiet && h - 1 - y >= quiet && h - 1 - y < h - quiet;
            flat->pixels[static_cast<std::size_t>(y) * w + x] = inside && symbol.at(r, c) ? 20 : 230;
        }
    // The photo's corners of the flat symbol's corners, bottom-left first.
    const std::array<PagePoint, 4> symbol_corners{PagePoint{quiet - 0.5, quiet - 0.5},
                                                  {w - quiet - 0.5, quiet - 0.5},
                                                  {w - quiet - 0.5, h - quiet - 0.5},
                                                  {quiet - 0.5, h - quiet - 0.5}};
    const std::array<PagePoint, 4> seen{
        PagePoint{60, 50}, {60 + 0.95 * w, 80}, {50 + 0.93 * w, 80 + 0.8 * h}, {48, 50.0 + h}};
    Homography photo_to_flat;
    ASSERT_TRUE(lattix::homography_from_points(seen, symbol_corners, photo_to_flat));
    const int pw = w + 120, ph = h + 160;
    const common::GreyImagePtr photo = lattix::resample_projective(*flat, photo_to_flat, ph, pw);
    ASSERT_TRUE(photo);

    lattix::ScanArea area;
    area.centre = {pw / 2.0, ph / 2.0};
    area.angle = 0.03;
    area.length = pw;
    area.breadth = ph - 40;
    const lattix::SymbolQuad quad = lattix::find_symbol_quad(*photo, area);
    ASSERT_TRUE(quad.found);
    // Ends ordered across the scan (upwards here): bottom first.
    EXPECT_LT(distance(quad.start[0], seen[0]), 3 * m);
    EXPECT_LT(distance(quad.start[1], seen[3]), 3 * m);
    EXPECT_LT(distance(quad.stop[0], seen[1]), 3 * m);
    EXPECT_LT(distance(quad.stop[1], seen[2]), 3 * m);
    // The short side is the farther: its modules are the narrower.
    EXPECT_GT(quad.start_module, quad.stop_module);
    EXPECT_GT(quad.stop_module, 0.6 * m);
    EXPECT_LT(quad.start_module, 1.4 * m);
}

}  // namespace

// A symbol whose stop pattern is lost over part of its height (a shadow
// or a highlight there): over most rows, the stop line keeps the start
// line's span; over a few rows at one end or both, it is lengthened there
// by what it lacks. Either way its ends are still the symbol's corners.
struct WashedStop {
    const char* name;
    double share;             // of the rows, from the top
    double bottom_share = 0;  // and from the bottom
};

class LostPattern : public testing::TestWithParam<WashedStop> {};

TEST_P(LostPattern, KeepsTheSymbolsCorners) {
    const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({"DAQ D1234567 DCS SAMPLE DAC JANE", 3, 4});
    ASSERT_GT(symbol.rows, 0) << symbol.error;
    const int m = 3, quiet = 30;
    const int w = symbol.cols * m + 2 * quiet, h = symbol.rows * 3 * m + 2 * quiet;
    common::GreyImagePtr page(common::new_grey_image(256, h, w));
    ASSERT_TRUE(page);
    const int stop_x = quiet + (symbol.cols - 18) * m;
    const int washed_rows = static_cast<int>(symbol.rows * GetParam().share);
    const int washed_bottom = symbol.rows - static_cast<int>(symbol.rows * GetParam().bottom_share);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int top_y = h - 1 - y, r = (top_y - quiet) / (3 * m), c = (x - quiet) / m;
            const bool inside = x >= quiet && x < w - quiet && top_y >= quiet && top_y < h - quiet;
            const bool washed = x >= stop_x && (r < washed_rows || r >= washed_bottom);
            page->pixels[static_cast<std::size_t>(y) * w + x] = inside && !washed && symbol.at(r, c) ? 20 : 230;
        }
    lattix::ScanArea area;
    area.centre = {w / 2.0, h / 2.0};
    area.angle = 0;
    area.length = w;
    area.breadth = h - 20;
    const lattix::SymbolQuad quad = lattix::find_symbol_quad(*page, area);
    ASSERT_TRUE(quad.found);
    const double top = h - quiet - 0.5, bottom = quiet - 0.5;
    EXPECT_NEAR(quad.stop[0].y, bottom, 3 * m);
    EXPECT_NEAR(quad.stop[1].y, top, 3 * m);
    EXPECT_NEAR(quad.stop[1].x, w - quiet - 0.5, 2 * m);
    EXPECT_NEAR(quad.start[1].y, top, 3 * m);
}

const WashedStop kWashed[] = {{"most_rows", 0.75}, {"top_third", 0.34}, {"both_ends", 0.2, 0.2}};

INSTANTIATE_TEST_SUITE_P(SymbolQuad, LostPattern, testing::ValuesIn(kWashed),
                         [](const testing::TestParamInfo<WashedStop>& info) { return std::string(info.param.name); });

// An area that stops short of the stop pattern (the symbol's extent on
// the page cut by a shadow across it) holds the start pattern's line
// only: the lines are drawn longer, and both patterns are found.
TEST(SymbolQuad, AnAreaShortOfOnePatternIsScannedLonger) {
    const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({"DAQ D1234567 DCS SAMPLE DAC JANE", 3, 4});
    ASSERT_GT(symbol.rows, 0) << symbol.error;
    const int m = 3, quiet = 30;
    const int w = symbol.cols * m + 2 * quiet, h = symbol.rows * 3 * m + 2 * quiet;
    common::GreyImagePtr page(common::new_grey_image(256, h, w));
    ASSERT_TRUE(page);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int top_y = h - 1 - y, r = (top_y - quiet) / (3 * m), c = (x - quiet) / m;
            const bool inside = x >= quiet && x < w - quiet && top_y >= quiet && top_y < h - quiet;
            page->pixels[static_cast<std::size_t>(y) * w + x] = inside && symbol.at(r, c) ? 20 : 230;
        }
    lattix::ScanArea area;
    area.centre = {0.42 * w, h / 2.0};
    area.angle = 0;
    area.length = 0.7 * w;  // from before the start pattern to short of the stop pattern
    area.breadth = h - 20;
    const lattix::SymbolQuad quad = lattix::find_symbol_quad(*page, area);
    ASSERT_TRUE(quad.found);
    EXPECT_NEAR(quad.start[0].x, quiet - 0.5, 2 * m);
    EXPECT_NEAR(quad.stop[0].x, w - quiet - 0.5, 2 * m);
}

// A symbol of 2-pixel modules smeared by a motion of 6 pixels at 30
// degrees to its rows (a handheld shot): the narrow elements of both
// patterns merge, so that no plain scan line shows them; the lines are
// found on sharpened scan lines, their ends at the symbol's corners.
TEST(SymbolQuad, PatternsMergedByMotionBlurAreFoundOnSharpenedLines) {
    const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({"DAQ D1234567 DCS SAMPLE DAC JANE", 3, 4});
    ASSERT_GT(symbol.rows, 0) << symbol.error;
    const int m = 2, quiet = 30, motion = 6;
    const double a = 30 * kPi / 180;
    const int w = symbol.cols * m + 2 * quiet, h = symbol.rows * 3 * m + 2 * quiet;
    std::vector<double> sharp(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int top_y = h - 1 - y, r = (top_y - quiet) / (3 * m), c = (x - quiet) / m;
            const bool inside = x >= quiet && x < w - quiet && top_y >= quiet && top_y < h - quiet;
            sharp[static_cast<std::size_t>(y) * w + x] = inside && symbol.at(r, c) ? 30 : 220;
        }
    common::GreyImagePtr page(common::new_grey_image(256, h, w));
    ASSERT_TRUE(page);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            // The motion's path, 8 samples per pixel.
            const int n = 8 * motion;
            for (int k = 0; k < n; ++k) {
                const double t = (k + 0.5) / n * motion - motion / 2.0;
                const int xx = std::clamp(static_cast<int>(std::lround(x + t * std::cos(a))), 0, w - 1);
                const int yy = std::clamp(static_cast<int>(std::lround(y + t * std::sin(a))), 0, h - 1);
                sum += sharp[static_cast<std::size_t>(yy) * w + xx];
            }
            page->pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(std::lround(sum / n));
        }
    lattix::ScanArea area;
    area.centre = {w / 2.0, h / 2.0};
    area.angle = 0;
    area.length = w;
    area.breadth = h - 20;
    const lattix::SymbolQuad quad = lattix::find_symbol_quad(*page, area);
    ASSERT_TRUE(quad.found);
    EXPECT_NEAR(quad.start[0].x, quiet - 0.5, 2 * m);
    EXPECT_NEAR(quad.stop[0].x, w - quiet - 0.5, 2 * m);
    EXPECT_NEAR(quad.start[0].y, quiet - 0.5, 3 * m);
    EXPECT_NEAR(quad.start[1].y, h - quiet - 0.5, 3 * m);
}

// Candidates from texture: a symbol turned by 45 degrees, which the
// locator's vertical edges miss, gives a patch around it; a linear
// barcode (one direction) and flat paper give none.
TEST(TextureCandidates, ASymbolAtAnyAngleGivesAPatchALinearBarcodeNone) {
    const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({"DAQ D1234567 DCS SAMPLE DAC JANE", 3, 5});
    ASSERT_GT(symbol.rows, 0) << symbol.error;
    const fixtures::ModuleMatrix linear = fixtures::encode_linear(fixtures::Linear::Code128, "DL 1234-5678-90");
    ASSERT_GT(linear.rows, 0) << linear.error;
    const int w = 900, h = 600, m = 3;
    common::GreyImagePtr page(common::new_grey_image(256, h, w));
    ASSERT_TRUE(page);
    const double c = std::cos(0.785398), s = std::sin(0.785398);
    const double sw = symbol.cols * m, sh = symbol.rows * 3 * m;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t v = 225;
            // The symbol turned about (250, 300).
            const double u = c * (x - 250) + s * (y - 300) + sw / 2, t = -s * (x - 250) + c * (y - 300) + sh / 2;
            if (u >= 0 && t >= 0 && u < sw && t < sh &&
                symbol.at(static_cast<int>(t) / (3 * m), static_cast<int>(u) / m))
                v = 25;
            // The linear barcode upright at the right, 120 px tall.
            if (x >= 620 && x < 620 + linear.cols * 2 && y >= 240 && y < 360 && linear.at(0, (x - 620) / 2)) v = 25;
            page->pixels[static_cast<std::size_t>(y) * w + x] = v;
        }
    const std::vector<common::CandidateRectangle> found = lattix::texture_candidates(*page);
    ASSERT_FALSE(found.empty());
    const common::CandidateRectangle& r = found.front();
    EXPECT_TRUE(r.x0 <= 250 && 250 <= r.x1 && r.y0 <= 300 && 300 <= r.y1);
    EXPECT_LT(r.x1, 620) << "the linear barcode joined the symbol's patch";
    for (const common::CandidateRectangle& q : found) EXPECT_LT(q.x0, 600) << "a patch on the linear barcode";
}
