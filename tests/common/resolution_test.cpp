// The kit's one conversion between dots per inch and the pixels per metre a
// packed DIB records.
#include <gtest/gtest.h>

#include "common/resolution.h"

namespace {

TEST(Resolution, TheScannerResolutionsAreTheNamedNumbers) {
    EXPECT_EQ(common::pels_per_metre(100), common::kPelsPerMetre100Dpi);
    EXPECT_EQ(common::pels_per_metre(200), common::kPelsPerMetre200Dpi);
    EXPECT_EQ(common::pels_per_metre(300), common::kPelsPerMetre300Dpi);
    EXPECT_EQ(common::pels_per_metre(600), 23622);
    EXPECT_EQ(common::pels_per_metre(72), 2835);
}

// A page made at a resolution reports that resolution again, so that what
// the tool and the Python package print is what the caller gave.
TEST(Resolution, EveryWholeResolutionComesBack) {
    for (int dpi = 1; dpi <= 100000; ++dpi) ASSERT_EQ(common::dots_per_inch(common::pels_per_metre(dpi)), dpi) << dpi;
}

TEST(Resolution, DotsPerInchRoundToTheNearest) {
    const struct {
        int ppm, dpi;
    } cases[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {2500, 64}, {11810, 300}, {11830, 300}, {11831, 301}, {-19, 0}};
    for (const auto& c : cases) EXPECT_EQ(common::dots_per_inch(c.ppm), c.dpi) << c.ppm;
}

}  // namespace
