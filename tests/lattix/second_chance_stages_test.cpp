// The second chance's measuring and resampling stages on small synthetic
// images whose answers are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "second_chance/enhance.h"
#include "second_chance/page_variants.h"
#include "second_chance/resample.h"
#include "second_chance/symbol_measure.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

common::GreyImagePtr image(int rows, int cols, std::uint8_t fill = 200) {
    common::GreyImagePtr g(common::new_grey_image(256, rows, cols));
    std::fill(g->pixels, g->pixels + static_cast<std::size_t>(rows) * cols, fill);
    return g;
}

std::uint8_t& at(common::GreyImage& g, int x, int y) { return g.pixels[static_cast<std::size_t>(y) * g.width + x]; }

// Bars of the PDF417 start pattern (8 1 1 1 1 1 1 3) and then codeword-like
// elements, `m` pixels per module, in rows of 3 modules that differ from
// row to row; turned by `degrees` counter-clockwise about the centre
// (y up), sampled at pixel centres.
common::GreyImagePtr stacked_bars(int rows, int cols, double m, double degrees) {
    auto g = image(rows, cols, 220);
    const int pattern[] = {8, 1, 1, 1, 1, 1, 1, 3, 2, 1, 3, 2, 1, 1, 4, 3, 1, 1, 2, 5, 1, 1, 2, 2, 3, 1, 1};
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            // The point in the symbol's own frame.
            const double dx = x + 0.5 - cols / 2.0, dy = y + 0.5 - rows / 2.0;
            const double u = c * dx + s * dy + cols / 2.0, v = -s * dx + c * dy + rows / 2.0;
            const int row = static_cast<int>(std::floor(v / (3 * m)));
            double module = u / m - 10;  // 10 quiet modules
            if (module < 0 || u > cols - 10 * m || v < 3 * m || v > rows - 3 * m) continue;
            int k = 0;
            const int shift = (row * 7) % 19;
            while (module >= 0) {
                const int width = k < 8 ? pattern[k] : pattern[8 + (k + shift) % 19];
                if (module < width) break;
                module -= width;
                ++k;
            }
            if (k % 2 == 0) at(*g, x, y) = 30;
        }
    return g;
}

TEST(Resample, CubicKernelInterpolatesAndSumsToOne) {
    EXPECT_DOUBLE_EQ(lattix::cubic_weight(0), 1.0);
    EXPECT_DOUBLE_EQ(lattix::cubic_weight(1), 0.0);
    EXPECT_DOUBLE_EQ(lattix::cubic_weight(2), 0.0);
    EXPECT_DOUBLE_EQ(lattix::cubic_weight(-1.5), lattix::cubic_weight(1.5));
    for (double t : {0.1, 0.25, 0.5, 0.9}) {
        const double sum = lattix::cubic_weight(t + 1) + lattix::cubic_weight(t) + lattix::cubic_weight(1 - t) +
                           lattix::cubic_weight(2 - t);
        EXPECT_NEAR(sum, 1.0, 1e-12) << t;
    }
}

TEST(Resample, TheIdentityFrameCopiesAndAQuarterTurnTransposes) {
    auto page = image(7, 11);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x) at(*page, x, y) = static_cast<std::uint8_t>(x * 20 + y);
    lattix::SampleFrame same{5.5, 3.5, 0, 1, 7, 11};
    const auto copy = lattix::resample_cubic(*page, same);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(std::equal(page->pixels, page->pixels + 77, copy->pixels));

    // Turned by 90 degrees: cut-out column u runs up the page.
    lattix::SampleFrame quarter{5.5, 3.5, kPi / 2, 1, 11, 7};
    const auto turned = lattix::resample_cubic(*page, quarter);
    ASSERT_TRUE(turned);
    for (int v = 0; v < 11; ++v)
        for (int u = 0; u < 7; ++u) EXPECT_EQ(at(*turned, u, v), at(*page, 10 - v, u)) << u << "," << v;
}

TEST(Resample, TwiceTheScaleKeepsAStepWhereItWas) {
    auto page = image(4, 20, 200);
    for (int y = 0; y < 4; ++y)
        for (int x = 10; x < 20; ++x) at(*page, x, y) = 40;
    lattix::SampleFrame twice{10, 2, 0, 2, 8, 40};
    const auto big = lattix::resample_cubic(*page, twice);
    ASSERT_TRUE(big);
    EXPECT_EQ(at(*big, 10, 3), 200);
    EXPECT_EQ(at(*big, 30, 3), 40);
    EXPECT_GT(at(*big, 19, 3), at(*big, 20, 3));  // the step sits between columns 19 and 20
}

struct TurnCase {
    double degrees;
    double module_px;
};

TEST(SymbolMeasure, EdgeDirectionAndResidualTurnFindTheTurn) {
    const TurnCase cases[] = {{0, 3}, {4, 3}, {-7, 2.5}, {10, 3.5}};
    for (const TurnCase& c : cases) {
        const auto g = stacked_bars(160, 420, c.module_px, c.degrees);
        const lattix::EdgeDirection d = lattix::edge_direction(*g, {0, 0, g->width - 1, g->height - 1});
        EXPECT_NEAR(d.angle * 180 / kPi, c.degrees, 1.5) << c.degrees;
        EXPECT_GT(d.coherence, 0.2);
        EXPECT_LT(d.coherence, 0.8);
    }
    // What the tensor leaves, the projection search finds.
    const auto g = stacked_bars(160, 420, 3, 1.2);
    lattix::SymbolExtent all;
    all.col0 = 0;
    all.col1 = g->width - 1;
    all.row0 = 0;
    all.row1 = g->height - 1;
    EXPECT_NEAR(lattix::residual_turn(*g, all, 0.05, 0.0025) * 180 / kPi, 1.2, 0.3);
}

TEST(SymbolMeasure, ALinearBarcodeHasASingleDirection) {
    auto g = image(100, 200, 220);
    for (int y = 0; y < 100; ++y)
        for (int x = 20; x < 180; ++x)
            if ((x / 3) % 3 == 0) at(*g, x, y) = 30;
    EXPECT_GT(lattix::edge_direction(*g, {0, 0, 199, 99}).coherence, 0.9);
}

TEST(SymbolMeasure, TheTensorSumsStayExactOverRowsOfTheStrongestEdges) {
    // Columns 0 0 255 255 repeating: every pixel's Sobel gradient across is
    // +-1020, the largest there is, and along is 0, over rows far longer
    // than the runs the sums are taken in.
    for (const int cols : {64, 5000, 9001}) {
        auto g = image(3, cols);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < cols; ++x) at(*g, x, y) = (x % 4) < 2 ? 0 : 255;
        const lattix::EdgeDirection d = lattix::edge_direction(*g, {0, 0, cols - 1, 2});
        EXPECT_DOUBLE_EQ(d.energy, 1020.0 * 1020.0) << cols;
        EXPECT_DOUBLE_EQ(d.coherence, 1.0) << cols;
        EXPECT_DOUBLE_EQ(d.angle, 0.0) << cols;
    }
}

TEST(SymbolMeasure, ModuleWidthAndExtentOfAnUprightSymbol) {
    for (double m : {1.5, 2.0, 3.0, 4.0}) {
        const auto g = stacked_bars(static_cast<int>(60 * m), static_cast<int>(200 * m), m, 0);
        EXPECT_NEAR(lattix::module_width(*g), m, 0.2 * m) << m;
        const lattix::SymbolExtent e = lattix::symbol_extent(*g);
        ASSERT_TRUE(e.found());
        // Somewhere in the start pattern's wide first bar (its left edge
        // stands alone; the margin added later covers it).
        EXPECT_GE(e.col0, 8 * m);
        EXPECT_LE(e.col0, 19 * m);
        EXPECT_NEAR(e.col1, 190 * m, 3 * m);
    }
    EXPECT_EQ(lattix::module_width(*image(60, 300)), 0.0);  // nothing to measure on blank paper
}

TEST(PageVariants, QuarterTurnSmoothAndCountEdges) {
    auto page = image(5, 9, 100);
    at(*page, 7, 1) = 250;
    at(*page, 0, 0) = 10;
    const auto t = lattix::quarter_turned_page(*page);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->height, 9);
    EXPECT_EQ(t->width, 5);
    EXPECT_EQ(at(*t, 1, 9 - 1 - 7), 250);  // page column 7 is row 1 of the turned page
    EXPECT_EQ(at(*t, 0, 8), 10);
    // Four quarter turns give the page back.
    auto back = lattix::quarter_turned_page(*t);
    back = lattix::quarter_turned_page(*back);
    back = lattix::quarter_turned_page(*back);
    EXPECT_TRUE(std::equal(page->pixels, page->pixels + 45, back->pixels));

    const auto flat = lattix::smoothed_page(*image(6, 6, 77));
    ASSERT_TRUE(flat);
    EXPECT_TRUE(std::all_of(flat->pixels, flat->pixels + 36, [](std::uint8_t v) { return v == 77; }));
    const auto smooth = lattix::smoothed_page(*page);
    EXPECT_EQ(at(*smooth, 7, 1), 100 + (150 * 16 + 18) / 36);  // the centre keeps 16 of 36 parts

    EXPECT_EQ(lattix::strong_edge_count(*image(40, 40), 32), 0u);
    EXPECT_GT(lattix::strong_edge_count(*page, 32), 0u);
}

// A rectangle located on a scaled version of an 11 x 7 page covers, on the
// page, every pixel that its own pixels cover, and stays on the page.
TEST(PageVariants, RectanglesOfAScaledPageMapBackToThePage) {
    struct Case {
        double scale;
        common::CandidateRectangle scaled, page;
    };
    const Case cases[] = {
        {0.5, {1, 2, 3, 2}, {2, 4, 7, 5}},     // each half-scale pixel is a 2 x 2 block
        {0.5, {4, 2, 4, 2}, {8, 4, 9, 5}},     // the last whole block; the odd column and row were dropped
        {0.5, {0, 0, 7, 5}, {0, 0, 10, 6}},    // past the half page: held to the page
        {2.0, {3, 5, 6, 9}, {1, 2, 3, 4}},     // two pixels of a doubled page share one
        {2.0, {0, 0, 25, 15}, {0, 0, 10, 6}},  // beyond the doubled page's edge
        {1.0, {2, 1, 9, 6}, {2, 1, 9, 6}},    {0.25, {1, 1, 1, 1}, {4, 4, 7, 6}},
    };
    const auto page = image(7, 11);
    for (const Case& c : cases) {
        const common::CandidateRectangle r = lattix::rectangle_on_page(c.scaled, c.scale, *page);
        EXPECT_EQ(r.x0, c.page.x0) << c.scale << " " << c.scaled.x0;
        EXPECT_EQ(r.y0, c.page.y0) << c.scale << " " << c.scaled.y0;
        EXPECT_EQ(r.x1, c.page.x1) << c.scale << " " << c.scaled.x1;
        EXPECT_EQ(r.y1, c.page.y1) << c.scale << " " << c.scaled.y1;
    }
}

TEST(PageVariants, HalfScaleAveragesBlocksAndDropsTheOddEdge) {
    auto page = image(5, 7, 100);
    at(*page, 2, 0) = 200;  // one bright pixel of block (1, 0)
    at(*page, 6, 4) = 0;    // the odd last column and row: dropped
    const auto half = lattix::half_scale_page(*page);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->height, 2);
    EXPECT_EQ(half->width, 3);
    EXPECT_EQ(at(*half, 1, 0), 125);
    EXPECT_EQ(std::count(half->pixels, half->pixels + 6, 100), 5);
    EXPECT_FALSE(lattix::half_scale_page(*image(1, 9)));
}

TEST(Enhance, StretchAndMarginThreshold) {
    auto g = image(10, 10, 150);
    for (int x = 0; x < 10; ++x) at(*g, x, 0) = 120;
    lattix::stretch_contrast(*g);
    EXPECT_EQ(at(*g, 0, 0), 0);
    EXPECT_EQ(at(*g, 0, 5), 255);
    auto half = image(10, 10, 200);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) at(*half, x, y) = 100;
    EXPECT_DOUBLE_EQ(lattix::margin_threshold(*half), 170.0);  // 200 - 0.3 x (200 - 100)
}

}  // namespace
