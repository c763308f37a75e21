// The one DIB-to-grey conversion against the pixel reader and each user's
// scale, on random pages of every depth with partial bytes and padding.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/dib.h"
#include "common/grey_conversion.h"

namespace {

struct ScaleCase {
    const char* name;
    common::GreyScale scale;
    int (*grey_of)(int depth, int value);  // from the pixel reader's value
    int levels_1bit;
    int levels_4bit;
};

// clang-format off
const ScaleCase kScales[] = {
    {"the page's own values", common::kPageValues, [](int, int v) { return v; }, 2, 16},
    {"8-bit, 4-bit values x 17", common::kGrey8Step17,
     [](int depth, int v) { return depth == 1 ? (v ? 255 : 0) : depth == 4 ? 17 * v : v; }, 256, 256},
    {"8-bit, 4-bit values x 16", common::kGrey8Step16,
     [](int depth, int v) { return depth == 1 ? (v ? 255 : 0) : depth == 4 ? 16 * v : v; }, 256, 256},
};
// clang-format on

TEST(GreyConversion, RandomPagesOfEveryDepthAgreeWithThePixelReaderUnderEachScale) {
    std::mt19937 random(11);
    for (const ScaleCase& s : kScales)
        for (int depth : {1, 4, 8, 24, 32})
            for (int width : {1, 2, 3, 7, 8, 9, 33}) {
                SCOPED_TRACE(testing::Message() << s.name << ", " << depth << " bits, width " << width);
                const int height = 3;
                const common::DibPtr dib(common::new_dib(width, height, depth, 7874, 7874));
                ASSERT_TRUE(dib);
                const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
                std::uint8_t* rows = common::pixel_rows(dib.get());
                for (std::size_t i = 0; i < stride * height; ++i) rows[i] = static_cast<std::uint8_t>(random());
                const common::GreyImagePtr grey(common::new_grey_image_of(dib.get(), s.scale));
                ASSERT_TRUE(grey);
                EXPECT_EQ(grey->height, height);
                EXPECT_EQ(grey->width, width);
                const int levels = depth == 1 ? s.levels_1bit : depth == 4 ? s.levels_4bit : 256;
                EXPECT_EQ(grey->levels, levels);
                EXPECT_EQ(grey->maxval, levels - 1);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(grey->pixels[y * width + x],
                                  s.grey_of(depth, common::read_pixel(depth, rows, stride, x, y)))
                            << "x " << x << ", y " << y;
            }
}

TEST(GreyConversion, OneValueAndTheKitColourTableFollowTheScale) {
    for (const ScaleCase& s : kScales)
        for (int depth : {1, 4, 8})
            for (int v = 0; v < (1 << depth); ++v)
                ASSERT_EQ(common::grey_value(depth, v, s.scale), s.grey_of(depth, v))
                    << s.name << ", " << depth << " bits, value " << v;
    for (int depth : {1, 4, 8}) {
        const common::DibPtr dib(common::new_dib(3, 2, depth, 0, 0));
        ASSERT_TRUE(dib);
        const auto* table = reinterpret_cast<const RGBQUAD*>(dib.get() + 1);
        for (int n = 0; n < (1 << depth); ++n)
            ASSERT_EQ(table[n].rgbGreen, common::grey_value(depth, n, common::kGrey8Step17)) << depth << " bits, " << n;
    }
}

TEST(GreyConversion, ASpanFromAnyColumnIsThatPartOfTheRow) {
    std::mt19937 random(17);
    for (const ScaleCase& s : kScales)
        for (int depth : {1, 4, 8, 24, 32}) {
            SCOPED_TRACE(testing::Message() << s.name << ", " << depth << " bits");
            const int width = 19;
            std::vector<std::uint8_t> row(static_cast<std::size_t>(common::row_stride(depth, width)));
            for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
            for (int first = 0; first < width; ++first)
                for (int count = 1; first + count <= width; ++count) {
                    std::vector<std::uint8_t> out(static_cast<std::size_t>(count) + 1, 0xAB);
                    common::grey_span(depth, row.data(), first, count, s.scale, out.data());
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ(out[i], s.grey_of(depth, common::read_pixel(depth, row.data(), 0, first + i, 0)))
                            << "first " << first << ", count " << count << ", pixel " << i;
                    ASSERT_EQ(out[count], 0xAB) << "first " << first << ", count " << count;
                }
            std::uint8_t untouched = 0xAB;
            common::grey_span(depth, row.data(), -1, 1, s.scale, &untouched);
            common::grey_span(depth, row.data(), 0, 0, s.scale, &untouched);
            EXPECT_EQ(untouched, 0xAB);
        }
}

TEST(GreyConversion, TheFullScaleIsWhatConvertToGrey8Writes) {
    std::mt19937 random(5);
    for (int depth : {1, 4, 8, 24, 32}) {
        const common::DibPtr dib(common::new_dib(13, 4, depth, 3937, 3937));
        std::uint8_t* rows = common::pixel_rows(dib.get());
        for (std::uint32_t i = 0; i < dib->biSizeImage; ++i) rows[i] = static_cast<std::uint8_t>(random());
        const common::DibPtr page8(common::convert_to_grey8(dib.get()));
        std::vector<std::uint8_t> grey(13 * 4);
        ASSERT_TRUE(common::fill_grey_pixels(dib.get(), common::kGrey8Step17, grey.data(), grey.size()));
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(std::memcmp(grey.data() + 13 * y, common::pixel_rows(page8.get()) + 16 * y, 13), 0)
                << depth << " bits, row " << y;
    }
}

TEST(GreyConversion, RefusesWhatItCannotReadAndWritesNothing) {
    const common::DibPtr dib(common::new_dib(4, 3, 8, 0, 0));
    std::vector<std::uint8_t> out(12, 0xAB);
    const auto refused = [&](const BITMAPINFOHEADER* page, std::size_t bytes) {
        const bool filled = common::fill_grey_pixels(page, common::kPageValues, out.data(), bytes);
        return !filled && out == std::vector<std::uint8_t>(12, 0xAB) &&
               common::new_grey_image_of(page, common::kPageValues) == nullptr;
    };
    EXPECT_TRUE(refused(nullptr, 12));
    EXPECT_FALSE(common::fill_grey_pixels(dib.get(), common::kPageValues, out.data(), 11));  // out too small
    EXPECT_FALSE(common::fill_grey_pixels(dib.get(), common::kPageValues, nullptr, 12));
    BITMAPINFOHEADER header = *dib;
    header.biBitCount = 16;
    EXPECT_TRUE(refused(&header, 12));
    header = *dib;
    header.biHeight = -3;  // top-down
    EXPECT_TRUE(refused(&header, 12));
    header = *dib;
    header.biWidth = 0;
    EXPECT_TRUE(refused(&header, 12));
    header = *dib;
    header.biWidth = 70000;
    header.biHeight = 70000;  // more than 2^31 - 1 pixels: refused before any row is read
    EXPECT_TRUE(refused(&header, 12));
    EXPECT_EQ(out, std::vector<std::uint8_t>(12, 0xAB));
    EXPECT_EQ(common::grey_levels(16, common::kPageValues), 0);
}

}  // namespace
