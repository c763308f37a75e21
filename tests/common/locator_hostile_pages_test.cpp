// Pages no document looks like: noise everywhere and dense short strokes.
// The locator must stay within its output limit and finish promptly (many
// thousands of segments take the bounded sort path).
#include <gtest/gtest.h>

#include <random>

#include "locator_test_pages.h"

namespace {

TEST(LocatorHostilePages, NoiseAndStrokesStayWithinLimits) {
    struct Case {
        const char* name;
        int levels;
        int resolution;
        int pattern;  // 0 random values, 1 bands of short strokes
    };
    // clang-format off
    const Case cases[] = {
        {"8-bit noise, 300 dpi", 256, 11811, 0},  {"8-bit noise, smallest usable resolution", 256, 1000, 0},
        {"1-bit noise, 1000 ppm", 2, 1000, 0},    {"16-level noise, 200 dpi", 16, 7874, 0},
        {"1-bit bands of strokes", 2, 1000, 1},   {"8-bit bands of strokes", 256, 1000, 1},
    };
    // clang-format on
    const int rows = 480, cols = 640;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(3);
        auto image = locator_test::uniform(rows, cols, 0, c.levels);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                int value = static_cast<int>(random() % static_cast<unsigned>(c.levels));
                if (c.pattern == 1) value = (y % 6 != 0 && x % 2 == 0) ? 0 : c.levels - 1;
                image->pixels[static_cast<std::size_t>(y) * cols + x] = static_cast<std::uint8_t>(value);
            }
        common::CandidateRectangle out[common::kMaxLocatorCandidates + 1];
        out[common::kMaxLocatorCandidates] = {-7, -7, -7, -7};
        const int lattix = common::locate_candidates(common::pdf417_locator_parameters(c.resolution), *image, out,
                                                     common::kMaxLocatorCandidates);
        const int barcode =
            common::locate_barcode_regions(*image, c.resolution, c.resolution, 9, out, common::kMaxLocatorCandidates);
        EXPECT_LE(lattix, 10);
        EXPECT_LE(barcode, 10);
        EXPECT_EQ(out[common::kMaxLocatorCandidates].x0,
                  -7);  // nothing written past the room given
        for (int i = 0; i < barcode; ++i) {
            EXPECT_LE(0, out[i].x0);
            EXPECT_LE(out[i].x0, out[i].x1);
            EXPECT_LT(out[i].x1, cols);
            EXPECT_LE(0, out[i].y0);
            EXPECT_LE(out[i].y0, out[i].y1);
            EXPECT_LT(out[i].y1, rows);
        }
    }
}

}  // namespace
