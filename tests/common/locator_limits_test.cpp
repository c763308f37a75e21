// The limits both users derive from their parameters, and the minimum
// segment counts of the barcode types.
#include <gtest/gtest.h>

#include "common/locator/config.h"
#include "common/locator/locator.h"

namespace {

constexpr int kRows = 638;

TEST(LocatorLimits, Pdf417ParametersByResolution) {
    struct Case {
        int resolution;
        int tolerance, min_height, max_height;
    };
    // clang-format off
    const Case cases[] = {
        {3937, 3, 19, kRows},  // 100 dpi
        {7874, 7, 39, kRows},  // 200 dpi
        {11811, 11, 59, kRows},  // 300 dpi
        {999, 0, 4, 0},  // below 1000: B = -999 / 1000 = 0, nothing can pass
        {0, 0, 0, 0},
        {-11811, -11, 1, 11},  // a negative resolution: A negative -> 1
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        const auto config = common::pdf417_locator_config(common::pdf417_locator_parameters(c.resolution), kRows);
        EXPECT_EQ(config.tolerance, c.tolerance);
        EXPECT_EQ(config.min_height, c.min_height);
        EXPECT_EQ(config.max_height, c.max_height);
        EXPECT_EQ(config.min_segments, 9);
        EXPECT_EQ(config.max_candidates, 10);
        EXPECT_EQ(config.edge_response, common::EdgeResponse::kBothSignsTruncated);
        EXPECT_EQ(config.threshold, common::EdgeThreshold::kMaxEntropy);
        EXPECT_EQ(config.spacing, common::ClusterSpacing::kFreeWithPercentMargins);
        EXPECT_FALSE(config.use_page_maxval);
        EXPECT_FALSE(config.two_level_map_direct);
    }
}

TEST(LocatorLimits, Pdf417FactorsDoNotOverflow) {
    const auto config = common::pdf417_locator_config({2147483647, 5, 3, 9, 10}, kRows);
    EXPECT_EQ(config.tolerance, 2147483);
    EXPECT_EQ(config.min_height, 10737418);
    EXPECT_EQ(config.max_height, 6442450);
}

TEST(LocatorLimits, BarcodeParametersByResolution) {
    struct Case {
        int resolution;
        int tolerance, min_height, max_height, half_gap, join_distance;
    };
    // clang-format off
    const Case cases[] = {
        {3937, 3, 15, kRows, 1, 25},
        {7874, 7, 31, kRows, 2, 50},
        {11811, 11, 47, kRows, 3, 75},
        {999, 0, 3, 0, 1, 8},  // below 1000: B truncates to 0, nothing can pass; s = 3
        {0, 0, 0, 0, 1, 0},    // s = 0: G at least 1, J = 0.5 truncated
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        const auto config = common::barcode_locator_config(c.resolution, c.resolution, 12, 10, kRows);
        EXPECT_EQ(config.tolerance, c.tolerance);
        EXPECT_EQ(config.min_height, c.min_height);
        EXPECT_EQ(config.max_height, c.max_height);
        EXPECT_EQ(config.min_half_gap, c.half_gap);
        EXPECT_EQ(config.min_join_distance, c.join_distance);
        EXPECT_EQ(config.min_segments, 12);
        EXPECT_EQ(config.max_candidates, 10);
        EXPECT_EQ(config.edge_response, common::EdgeResponse::kFallingRounded);
        EXPECT_EQ(config.threshold, common::EdgeThreshold::kOtsu);
        EXPECT_EQ(config.spacing, common::ClusterSpacing::kHalfGapWithGapMargins);
        EXPECT_TRUE(config.use_page_maxval);
        EXPECT_TRUE(config.two_level_map_direct);
    }
}

TEST(LocatorLimits, BarcodeSpacingFollowsTheHorizontalResolution) {
    // 300 dpi across, 200 dpi down: tolerance and heights from Yres,
    // spacing from Xres.
    const auto config = common::barcode_locator_config(11811, 7874, 9, 10, kRows);
    EXPECT_EQ(config.tolerance, 7);
    EXPECT_EQ(config.min_height, 31);
    EXPECT_EQ(config.min_half_gap, 3);
    EXPECT_EQ(config.min_join_distance, 75);
}

TEST(LocatorLimits, MinimumSegmentsByBarcodeType) {
    const int table[][2] = {{51, 15}, {52, 10}, {53, 12}, {50, 9}, {-1, 9}, {0, 9}, {54, 9}, {1000, 9}};
    for (const auto& row : table) EXPECT_EQ(common::barcode_min_segments(row[0]), row[1]) << row[0];
}

}  // namespace
