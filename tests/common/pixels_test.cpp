// Reading and writing single pixels at every depth.
#include <gtest/gtest.h>

#include <cstring>

#include "common/dib.h"

namespace {

TEST(ReadPixel, OneBitReadsFromTheHighBitFirst) {
    const std::uint8_t rows[8] = {0x80, 0x01, 0, 0, /* row 1 */ 0x00, 0x40, 0, 0};
    EXPECT_EQ(common::read_pixel(1, rows, 4, 0, 0), 1);
    EXPECT_EQ(common::read_pixel(1, rows, 4, 1, 0), 0);
    EXPECT_EQ(common::read_pixel(1, rows, 4, 15, 0), 1);
    EXPECT_EQ(common::read_pixel(1, rows, 4, 9, 1), 1);
    EXPECT_EQ(common::read_pixel(1, rows, 4, 8, 1), 0);
}

TEST(ReadPixel, FourBitEvenIsHighHalfOddIsLowHalf) {
    const std::uint8_t rows[8] = {0xA5, 0x3C, 0, 0, 0xF0, 0x0F, 0, 0};
    EXPECT_EQ(common::read_pixel(4, rows, 4, 0, 0), 0xA);
    EXPECT_EQ(common::read_pixel(4, rows, 4, 1, 0), 0x5);
    EXPECT_EQ(common::read_pixel(4, rows, 4, 2, 0), 0x3);
    EXPECT_EQ(common::read_pixel(4, rows, 4, 3, 0), 0xC);
    EXPECT_EQ(common::read_pixel(4, rows, 4, 0, 1), 15);
    EXPECT_EQ(common::read_pixel(4, rows, 4, 1, 1), 0);
    EXPECT_EQ(common::read_pixel(4, rows, 4, 3, 1), 15);
}

TEST(ReadPixel, ColourDepthsAverageWithIntegerDivision) {
    // 32-bit (10, 20, 30, 200): the fourth byte never matters.
    const std::uint8_t quad[8] = {0, 0, 0, 0, 10, 20, 30, 200};
    EXPECT_EQ(common::read_pixel(32, quad, 8, 1, 0), 20);
    const std::uint8_t quad_other_alpha[8] = {0, 0, 0, 0, 10, 20, 30, 0};
    EXPECT_EQ(common::read_pixel(32, quad_other_alpha, 8, 1, 0), 20);
    // 24-bit, second row at the padded stride of width 1 (4 bytes).
    const std::uint8_t triple[8] = {1, 1, 2, 0, 255, 255, 254, 0};
    EXPECT_EQ(common::read_pixel(24, triple, 4, 0, 0), 1);
    EXPECT_EQ(common::read_pixel(24, triple, 4, 0, 1), 254);
    const std::uint8_t grey[8] = {7, 8, 9, 10, 11, 12, 13, 14};
    EXPECT_EQ(common::read_pixel(8, grey, 4, 2, 1), 13);
    EXPECT_EQ(common::read_pixel(16, grey, 4, 0, 0), 0);  // unsupported depth
}

TEST(WritePixel, OneBitSetsAndClearsOnlyItsBit) {
    std::uint8_t row[4] = {0x00, 0xFF, 0, 0};
    common::write_pixel(1, row, 4, 0, 0, 1);
    common::write_pixel(1, row, 4, 7, 0, 200);  // any non-zero value sets
    common::write_pixel(1, row, 4, 9, 0, 0);
    EXPECT_EQ(row[0], 0x81);
    EXPECT_EQ(row[1], 0xBF);
}

TEST(WritePixel, FourBitReplacesOneHalfAndKeepsTheOther) {
    std::uint8_t row[4] = {0x5A, 0x5A, 0, 0};
    common::write_pixel(4, row, 4, 0, 0, 0xC);
    EXPECT_EQ(row[0], 0xCA);
    common::write_pixel(4, row, 4, 3, 0, 0x13);  // only the low four bits are stored
    EXPECT_EQ(row[1], 0x53);
    common::write_pixel(4, row, 4, 1, 0, 0);
    EXPECT_EQ(row[0], 0xC0);
}

TEST(WritePixel, EightBitStoresAndColourDepthsAreLeftAlone) {
    std::uint8_t rows[8] = {};
    common::write_pixel(8, rows, 4, 2, 1, 99);
    EXPECT_EQ(rows[6], 99);
    std::uint8_t before[8];
    std::memcpy(before, rows, sizeof rows);
    common::write_pixel(24, rows, 4, 0, 0, 50);
    common::write_pixel(32, rows, 4, 0, 0, 50);
    EXPECT_EQ(std::memcmp(before, rows, sizeof rows), 0);
}

TEST(ReadWritePixel, RoundTripOnOddWidths) {
    for (int depth : {1, 4, 8}) {
        const int width = 37, height = 3;
        const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
        std::vector<std::uint8_t> rows(stride * height, 0);
        const int top = (1 << depth) - 1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                common::write_pixel(depth, rows.data(), stride, x, y, (x * 7 + y) % (top + 1));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(common::read_pixel(depth, rows.data(), stride, x, y), (x * 7 + y) % (top + 1))
                    << depth << " bits at " << x << "," << y;
    }
}

}  // namespace
