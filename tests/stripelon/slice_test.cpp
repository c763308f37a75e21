// Cutting regions out of pages of every depth, and sharpening.
#include <gtest/gtest.h>

#include <cstring>

#include "common/dib.h"
#include "scan/slice.h"
#include "support/fixtures.h"

namespace {

fixtures::GreyPage gradient_page(int width, int height) {
    fixtures::GreyPage page;
    page.width = width;
    page.height = height;
    page.dpi = 200;
    page.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) page.at(x, y) = static_cast<std::uint8_t>((x * 37 + y * 11) % 256);
    return page;
}

TEST(ExtractSlice, CopiesThePixelsOfTheRegionAtEveryDepth) {
    const auto page = gradient_page(41, 9);
    for (int depth : {1, 4, 8, 24, 32}) {
        auto dib = fixtures::to_dib(page, depth);
        // An odd column offset exercises the bit and nibble copies.
        auto slice = stripelon::extract_slice(dib.get(), 5, 2, 29, 6);
        ASSERT_TRUE(slice) << depth;
        EXPECT_EQ(slice->biWidth, 29);
        EXPECT_EQ(slice->biHeight, 6);
        EXPECT_EQ(slice->biBitCount, depth);
        EXPECT_EQ(slice->biXPelsPerMeter, dib->biXPelsPerMeter);
        EXPECT_EQ(slice->biSizeImage, static_cast<std::uint32_t>(common::row_stride(depth, 29) * 6));
        EXPECT_EQ(std::memcmp(slice.get() + 1, dib.get() + 1, common::colour_table_bytes(depth)), 0);
        const auto page_stride = static_cast<std::size_t>(common::row_stride(depth, 41));
        const auto slice_stride = static_cast<std::size_t>(common::row_stride(depth, 29));
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 29; ++c)
                ASSERT_EQ(common::read_pixel(depth, common::pixel_rows(slice.get()), slice_stride, c, r),
                          common::read_pixel(depth, common::pixel_rows(dib.get()), page_stride, 5 + c, 2 + r))
                    << depth << " " << c << "," << r;
    }
}

TEST(ExtractSlice, FourthByteOfThirtyTwoBitPixelsBecomesZero) {
    auto dib = fixtures::to_dib(gradient_page(4, 2), 32);
    std::uint8_t* rows = common::pixel_rows(dib.get());
    for (int i = 0; i < 8; ++i) rows[4 * i + 3] = 200;
    auto slice = stripelon::extract_slice(dib.get(), 1, 0, 2, 2);
    ASSERT_TRUE(slice);
    const std::uint8_t* s = common::pixel_rows(slice.get());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s[4 * i + 3], 0);
}

TEST(ExtractSlice, RegionsOutsideThePageGiveNothing) {
    auto dib = fixtures::to_dib(gradient_page(20, 10), 8);
    const int cases[][4] = {{-1, 0, 5, 5}, {0, -1, 5, 5}, {16, 0, 5, 5}, {0, 6, 5, 5}, {0, 0, 0, 5}, {0, 0, 5, 0}};
    for (const auto& r : cases) EXPECT_FALSE(stripelon::extract_slice(dib.get(), r[0], r[1], r[2], r[3]));
    EXPECT_FALSE(stripelon::extract_slice(nullptr, 0, 0, 1, 1));
}

TEST(SharpenSlice, DarkensByTheBrightestNeighbour) {
    fixtures::GreyPage page;
    page.width = 3;
    page.height = 3;
    page.dpi = 200;
    page.pixels = {100, 100, 100, 100, 100, 200, 100, 100, 100};
    auto dib = fixtures::to_dib(page, 8);
    ASSERT_TRUE(stripelon::sharpen_slice(dib.get()));
    const auto out = fixtures::from_dib(dib.get());
    EXPECT_EQ(out.at(1, 1), 55);   // 100 - 0.45 x 100 + 0.5
    EXPECT_EQ(out.at(2, 1), 200);  // frame pixels keep their value
    EXPECT_EQ(out.at(0, 0), 100);

    page.pixels = {0, 0, 0, 0, 10, 0, 0, 255, 0};
    auto dark = fixtures::to_dib(page, 8);
    ASSERT_TRUE(stripelon::sharpen_slice(dark.get()));
    EXPECT_EQ(fixtures::from_dib(dark.get()).at(1, 1), 0);  // negative becomes 0

    page.pixels = {255, 255, 255, 255, 136, 255, 255, 255, 255};  // 4 bits: 8 next to 15
    auto nibbles = fixtures::to_dib(page, 4);
    ASSERT_TRUE(stripelon::sharpen_slice(nibbles.get()));
    EXPECT_EQ(fixtures::from_dib(nibbles.get()).at(1, 1), 17 * 5);  // 8 - 3.15 + 0.5 -> 5

    auto bits = fixtures::to_dib(page, 1);
    EXPECT_FALSE(stripelon::sharpen_slice(bits.get()));
}

}  // namespace
