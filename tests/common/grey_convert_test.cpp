// New packed DIBs and their grey conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "common/dib.h"

namespace {

using common::DibPtr;

std::size_t stride_of(const BITMAPINFOHEADER* dib) {
    return static_cast<std::size_t>(common::row_stride(dib->biBitCount, dib->biWidth));
}

int pixel(const BITMAPINFOHEADER* dib, int x, int y) {
    return common::read_pixel(dib->biBitCount, common::pixel_rows(dib), stride_of(dib), x, y);
}

const RGBQUAD* table(const BITMAPINFOHEADER* dib) { return reinterpret_cast<const RGBQUAD*>(dib + 1); }

TEST(NewDib, HeaderTableAndZeroPixels) {
    struct Case {
        int depth;
        int entries;
        int step;
    };
    for (const Case c : {Case{1, 2, 255}, Case{4, 16, 17}, Case{8, 256, 1}, Case{24, 0, 0}, Case{32, 0, 0}}) {
        DibPtr dib(common::new_dib(33, 5, c.depth, 7874, 3937));
        ASSERT_TRUE(dib) << c.depth;
        EXPECT_EQ(dib->biSize, 40u);
        EXPECT_EQ(dib->biWidth, 33);
        EXPECT_EQ(dib->biHeight, 5);
        EXPECT_EQ(dib->biPlanes, 1);
        EXPECT_EQ(dib->biBitCount, c.depth);
        EXPECT_EQ(dib->biCompression, 0u);
        EXPECT_EQ(dib->biSizeImage, static_cast<std::uint32_t>(common::row_stride(c.depth, 33) * 5));
        EXPECT_EQ(dib->biXPelsPerMeter, 7874);
        EXPECT_EQ(dib->biYPelsPerMeter, 3937);
        EXPECT_EQ(dib->biClrUsed, 0u);
        EXPECT_EQ(dib->biClrImportant, 0u);
        for (int n = 0; n < c.entries; ++n) {
            const RGBQUAD e = table(dib.get())[n];
            const auto v = static_cast<std::uint8_t>(n * c.step);
            ASSERT_TRUE(e.rgbBlue == v && e.rgbGreen == v && e.rgbRed == v && e.rgbReserved == 0) << n;
        }
        EXPECT_EQ(common::pixel_rows(dib.get()),
                  reinterpret_cast<std::uint8_t*>(dib.get()) + *common::pixel_offset(c.depth));
        for (std::uint32_t i = 0; i < dib->biSizeImage; ++i) ASSERT_EQ(common::pixel_rows(dib.get())[i], 0);
    }
}

TEST(ConvertToGrey8, OneBitIgnoresASwappedColourTable) {
    DibPtr dib(common::new_dib(9, 2, 1, 11811, 11811));
    RGBQUAD* t = reinterpret_cast<RGBQUAD*>(dib.get() + 1);
    t[0] = {255, 255, 255, 0};
    t[1] = {0, 0, 0, 0};
    common::write_pixel(1, common::pixel_rows(dib.get()), stride_of(dib.get()), 8, 1, 1);
    DibPtr grey(common::convert_to_grey8(dib.get()));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->biBitCount, 8);
    EXPECT_EQ(grey->biWidth, 9);
    EXPECT_EQ(grey->biHeight, 2);
    EXPECT_EQ(grey->biXPelsPerMeter, 11811);
    EXPECT_EQ(pixel(grey.get(), 8, 1), 255);
    EXPECT_EQ(pixel(grey.get(), 7, 1), 0);
    EXPECT_EQ(table(grey.get())[200].rgbGreen, 200);
}

struct ConvertCase {
    int depth;
    std::uint8_t bytes[4];  // the first pixel's bytes
    int grey8;
    int grey4;
};

TEST(GreyConversions, EveryDepthMapsAsDocumented) {
    // clang-format off
    const ConvertCase cases[] = {
        {1, {0x80}, 255, 15},
        {1, {0x00}, 0, 0},
        {4, {0xF0}, 255, 15},       // 4-bit 15 becomes 255
        {4, {0x70}, 119, 7},
        {8, {255}, 255, 15},        // 8-bit 255 becomes 15
        {8, {31}, 31, 1},
        {24, {10, 20, 30}, 20, 1},  // (B+G+R)/3 and (B+G+R)/48
        {24, {255, 255, 254}, 254, 15},
        {32, {10, 20, 30, 200}, 20, 1},
        {32, {47, 1, 0, 255}, 16, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        DibPtr dib(common::new_dib(3, 2, c.depth, 3937, 3937));
        std::uint8_t* rows = common::pixel_rows(dib.get());
        std::memcpy(rows, c.bytes, c.depth / 8 > 0 ? c.depth / 8 : 1);
        DibPtr g8(common::convert_to_grey8(dib.get()));
        DibPtr g4(common::convert_to_grey4(dib.get()));
        ASSERT_TRUE(g8 && g4) << c.depth;
        EXPECT_EQ(g4->biBitCount, 4);
        EXPECT_EQ(pixel(g8.get(), 0, 0), c.grey8) << c.depth << " bits";
        EXPECT_EQ(pixel(g4.get(), 0, 0), c.grey4) << c.depth << " bits";
        EXPECT_EQ(pixel(g8.get(), 1, 0), 0);
        EXPECT_EQ(table(g4.get())[15].rgbRed, 255);
    }
}

TEST(GreyConversions, RowsKeepTheirStorageOrderAtBothStrides) {
    // 24-bit width 5 (stride 16) to 8-bit (stride 8) and 4-bit (stride 4).
    DibPtr dib(common::new_dib(5, 3, 24, 3937, 3937));
    const std::size_t stride = stride_of(dib.get());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = common::pixel_rows(dib.get()) + y * stride + 3 * x;
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(16 * (y * 5 + x));
        }
    DibPtr g8(common::convert_to_grey8(dib.get()));
    DibPtr g4(common::convert_to_grey4(dib.get()));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(pixel(g8.get(), x, y), 16 * (y * 5 + x));
            EXPECT_EQ(pixel(g4.get(), x, y), y * 5 + x);
        }
}

// Every pixel of random images of every depth and of widths that leave
// partial bytes (also past a few hundred pixels) converts to what the pixel reader and the mapping rules say,
// and the row padding of the results stays zero.
TEST(GreyConversions, RandomImagesAgreeWithThePixelReader) {
    std::mt19937 random(7);
    for (int depth : {1, 4, 8, 24, 32})
        for (int width : {1, 2, 3, 7, 9, 33, 257, 514}) {
            DibPtr dib(common::new_dib(width, 3, depth, 7874, 7874));
            ASSERT_TRUE(dib);
            const std::size_t stride = stride_of(dib.get());
            std::uint8_t* rows = common::pixel_rows(dib.get());
            for (std::size_t i = 0; i < stride * 3; ++i) rows[i] = static_cast<std::uint8_t>(random());
            DibPtr g8(common::convert_to_grey8(dib.get()));
            DibPtr g4(common::convert_to_grey4(dib.get()));
            ASSERT_TRUE(g8 && g4);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x) {
                    const int v = common::read_pixel(depth, rows, stride, x, y);
                    const int want8 = depth == 1 ? (v ? 255 : 0) : depth == 4 ? 17 * v : v;
                    const int want4 = depth == 1 ? (v ? 15 : 0) : depth == 4 ? v : v / 16;
                    ASSERT_EQ(pixel(g8.get(), x, y), want8) << depth << " bits, width " << width;
                    ASSERT_EQ(pixel(g4.get(), x, y), want4) << depth << " bits, width " << width;
                }
            const std::size_t stride4 = stride_of(g4.get());
            const std::uint8_t* rows4 = common::pixel_rows(g4.get());
            for (int y = 0; y < 3; ++y)
                for (std::size_t b = (static_cast<std::size_t>(width) + 1) / 2; b < stride4; ++b)
                    EXPECT_EQ(rows4[y * stride4 + b], 0) << "padding of a 4-bit row";
        }
}

TEST(GreyConversions, RefuseWhatTheyCannotRead) {
    EXPECT_EQ(common::convert_to_grey8(nullptr), nullptr);
    EXPECT_EQ(common::convert_to_grey4(nullptr), nullptr);
    DibPtr dib(common::new_dib(4, 4, 8, 0, 0));
    dib->biBitCount = 16;
    EXPECT_EQ(common::convert_to_grey8(dib.get()), nullptr);
    dib->biBitCount = 8;
    dib->biHeight = -4;
    EXPECT_EQ(common::convert_to_grey4(dib.get()), nullptr);
}

}  // namespace
