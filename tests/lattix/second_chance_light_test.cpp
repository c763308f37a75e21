// Light in a rectified symbol: bars and spaces under a shadow band are
// stretched to the full range like those outside it, and a flat patch (a
// highlight's saturated core, or paper) comes out light.
#include <gtest/gtest.h>

#include "second_chance/enhance.h"

namespace {

TEST(LocalContrast, AShadowedHalfGetsTheFullRangeAndFlatPatchesTurnLight) {
    // Bars 4 px wide every 8 px; the right half in a shadow that halves
    // the light; the bottom rows a flat highlight.
    const int rows = 40, cols = 96;
    common::GreyImagePtr image(common::new_grey_image(256, rows, cols));
    ASSERT_TRUE(image);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int v = (x / 4) % 2 == 0 ? 30 : 220;
            image->pixels[y * cols + x] = static_cast<std::uint8_t>(y < 8 ? 255 : x >= cols / 2 ? v / 2 : v);
        }
    lattix::normalise_local_contrast(*image, 6);
    for (const int x : {10, 14, 74, 78}) {
        const bool bar = (x / 4) % 2 == 0;
        const int v = image->pixels[20 * cols + x];
        EXPECT_EQ(v, bar ? 0 : 255) << x;
    }
    EXPECT_EQ(image->pixels[2 * cols + 40], 255);
}

}  // namespace
