#include <gtest/gtest.h>

#include "common/dib.h"

namespace {

struct StrideCase {
    int depth;
    int width;
    std::int64_t stride;
};

TEST(RowStride, FollowsTheDepthRule) {
    // clang-format off
    const StrideCase cases[] = {
        {1, 1, 4},   {4, 1, 4},   {8, 1, 4},     {24, 1, 4},    {32, 1, 4},
        {1, 33, 8},  {4, 33, 20}, {8, 33, 36},   {24, 33, 100}, {32, 33, 132},
        {1, 32, 4},  {4, 8, 4},   {8, 4, 4},     {24, 4, 12},   {16, 7, 7},
        {8, 0, 0},   {8, -5, 0},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(common::row_stride(c.depth, c.width), c.stride) << c.depth << " bits, width " << c.width;
}

TEST(PixelOffset, FixedPerDepth) {
    EXPECT_EQ(common::pixel_offset(1), 48u);
    EXPECT_EQ(common::pixel_offset(4), 104u);
    EXPECT_EQ(common::pixel_offset(8), 1064u);
    EXPECT_EQ(common::pixel_offset(24), 40u);
    EXPECT_EQ(common::pixel_offset(32), 40u);
    EXPECT_FALSE(common::pixel_offset(16).has_value());
    EXPECT_FALSE(common::pixel_offset(0).has_value());
}

TEST(NewDib, RefusesImpossibleSizes) {
    EXPECT_EQ(common::new_dib(10, 10, 16, 0, 0), nullptr);
    EXPECT_EQ(common::new_dib(0, 10, 8, 0, 0), nullptr);
    EXPECT_EQ(common::new_dib(10, -1, 8, 0, 0), nullptr);
    EXPECT_EQ(common::new_dib(0x7fffffff, 0x7fffffff, 32, 0, 0), nullptr);
    EXPECT_EQ(common::new_dib(70000, 70000, 8, 0, 0), nullptr);  // rows exceed 32-bit sizes
}

}  // namespace
