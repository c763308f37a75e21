// Input checks of the export, the entry's own grey conversions, the grey
// image, the mean grey and the cut-out matrix.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/dib.h"
#include "e2e_pages.h"
#include "front/cut_out.h"
#include "front/page_grey.h"
#include "lattix.h"
#include "platform/heap.h"

namespace {

// A packed DIB block with a full colour table and zero rows, built by hand
// so that any header value can be set.
struct RawDib {
    std::vector<std::uint8_t> block;
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
};

RawDib raw_dib(int width, int height, int depth, std::size_t row_bytes) {
    RawDib d;
    d.block.assign(40 + 1024 + row_bytes, 0);
    BITMAPINFOHEADER* h = d.header();
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<std::uint16_t>(depth);
    h->biYPelsPerMeter = 11811;
    h->biXPelsPerMeter = 11811;
    return d;
}

struct HeaderCase {
    const char* name;
    int width;
    int height;
    int depth;
    std::uint32_t size_image;
    int expected;
};

TEST(ExportInputChecks, RefuseBadHeadersWithTheirCodes) {
    // clang-format off
    const HeaderCase cases[] = {
        {"depth 1", 16, 16, 1, 0, LATTIX_BAD_DEPTH},
        {"depth 16", 16, 16, 16, 0, LATTIX_BAD_DEPTH},
        {"depth 32", 16, 16, 32, 0, LATTIX_BAD_DEPTH},
        {"depth 0", 16, 16, 0, 0, LATTIX_BAD_DEPTH},
        {"zero width", 0, 16, 8, 0, LATTIX_BAD_SIZE},
        {"negative width", -4, 16, 8, 0, LATTIX_BAD_SIZE},
        {"zero height", 16, 0, 8, 0, LATTIX_BAD_SIZE},
        {"top-down (negative height)", 16, -16, 8, 0, LATTIX_BAD_SIZE},
        {"rows overflow 32 bits", 0x7fffffff, 0x7fffffff, 24, 0, LATTIX_BAD_SIZE},
        {"row stride times height overflows", 0x10000000, 16, 24, 0, LATTIX_BAD_SIZE},
        {"2^31 pixels", 65536, 32768, 8, 0, LATTIX_BAD_SIZE},
        {"biSizeImage short of the rows", 16, 16, 8, 16 * 16 - 1, LATTIX_BAD_SIZE},
        {"biSizeImage short, 24-bit", 16, 16, 24, 100, LATTIX_BAD_SIZE},
    };
    // clang-format on
    for (const HeaderCase& c : cases) {
        RawDib d = raw_dib(16, 16, 8, 16 * 16 * 3);
        d.header()->biWidth = c.width;
        d.header()->biHeight = c.height;
        d.header()->biBitCount = static_cast<std::uint16_t>(c.depth);
        d.header()->biSizeImage = c.size_image;
        char text[2700];
        std::memset(text, 7, sizeof text);
        short length = 99, corrected = 98;
        EXPECT_EQ(ReadPDF417DriverLicense(d.header(), text, &length, &corrected), c.expected) << c.name;
        EXPECT_EQ(length, 99) << c.name;
        EXPECT_EQ(corrected, 98) << c.name;
        EXPECT_EQ(text[0], 7) << c.name;
    }
}

TEST(ExportInputChecks, NullPointersAreRefused) {
    RawDib d = raw_dib(16, 16, 8, 256);
    char text[2700];
    short length = 0, corrected = 0;
    EXPECT_EQ(ReadPDF417DriverLicense(nullptr, text, &length, &corrected), LATTIX_BAD_ARGUMENT);
    EXPECT_EQ(ReadPDF417DriverLicense(d.header(), nullptr, &length, &corrected), LATTIX_BAD_ARGUMENT);
    EXPECT_EQ(ReadPDF417DriverLicense(d.header(), text, nullptr, &corrected), LATTIX_BAD_ARGUMENT);
    EXPECT_EQ(ReadPDF417DriverLicense(d.header(), text, &length, nullptr), LATTIX_BAD_ARGUMENT);
}

TEST(ExportInputChecks, AUniformPageHasNoCandidate) {
    RawDib d = raw_dib(64, 48, 8, 64 * 48);
    std::memset(d.block.data() + 1064, 200, 64 * 48);
    char text[2700];
    short length = 5, corrected = 6;
    EXPECT_EQ(ReadPDF417DriverLicense(d.header(), text, &length, &corrected), LATTIX_NO_CANDIDATE);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(corrected, 6);
}

// 4- and 24-bit pages whose biSizeImage is 0 are sized from their width,
// height and stride and decode like any other.
TEST(ExportInputChecks, FourAndTwentyFourBitPagesWithoutSizeImageDecode) {
    for (int depth : {4, 24}) {
        lattix_test::LicencePage p;
        p.depth = depth;
        p.bytes = 150;
        p.seed = static_cast<std::uint32_t>(depth);
        auto page = lattix_test::render_licence_page(p);
        ASSERT_TRUE(page.dib);
        page.dib->biSizeImage = 0;
        const auto r = lattix_test::run_export(page.dib.get());
        EXPECT_EQ(r.status, 0) << depth;
        EXPECT_EQ(r.text, page.data) << depth;
    }
}

TEST(EntryConversions, FourBitValuesBecomeSixteenTimesThemselves) {
    // 3 x 2 pixels: stride 4; values 15, 0, 7 / 1, 2, 3 (bottom row first).
    RawDib d = raw_dib(3, 2, 4, 8);
    std::uint8_t* rows = d.block.data() + 104;
    rows[0] = 0xF0;
    rows[1] = 0x70;
    rows[4] = 0x12;
    rows[5] = 0x30;
    d.header()->biSizeImage = 8;
    const common::GreyImagePtr grey = lattix::grey_page(d.header());
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->levels, 256);
    EXPECT_EQ(grey->maxval, 255);
    const std::uint8_t expected[] = {240, 0, 112, 16, 32, 48};
    EXPECT_EQ(std::vector<std::uint8_t>(grey->pixels, grey->pixels + 6),
              std::vector<std::uint8_t>(expected, expected + 6));
}

TEST(EntryConversions, TwentyFourBitPixelsAverageWithTruncation) {
    RawDib d = raw_dib(2, 1, 24, 8);
    std::uint8_t* rows = d.block.data() + 40;
    const std::uint8_t px[] = {1, 1, 2, 255, 255, 254};
    std::memcpy(rows, px, sizeof px);
    const common::GreyImagePtr grey = lattix::grey_page(d.header());
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->pixels[0], 1);
    EXPECT_EQ(grey->pixels[1], 254);
}

TEST(GreyImage, CopiesRowsInStorageOrderAndAveragesThePage) {
    RawDib d = raw_dib(3, 2, 8, 8);
    std::uint8_t* rows = d.block.data() + 1064;
    const std::uint8_t px[] = {1, 2, 3, 99, 4, 5, 6, 99};  // stride 4, padding 99
    std::memcpy(rows, px, sizeof px);
    const common::GreyImagePtr g = lattix::grey_page(d.header());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->height, 2);
    EXPECT_EQ(g->width, 3);
    EXPECT_EQ(g->levels, 256);
    EXPECT_EQ(g->maxval, 255);
    EXPECT_EQ(std::vector<std::uint8_t>(g->pixels, g->pixels + 6), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_DOUBLE_EQ(lattix::mean_grey(*g), 3.5);
}

TEST(CutOut, IsTopFirstAndStoredColumnByColumn) {
    common::GreyImage* g = common::new_grey_image(256, 4, 5);
    for (int i = 0; i < 20; ++i) g->pixels[i] = static_cast<std::uint8_t>(i);  // row y, column x = 5y + x
    common::GreyImage* cut = lattix::cut_out_region(*g, {1, 1, 3, 2});         // columns 1..3, rows 1..2
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->height, 2);
    EXPECT_EQ(cut->width, 3);
    std::uint8_t* m = lattix::cut_out_matrix(*cut);
    ASSERT_NE(m, nullptr);
    // Element (i, j) at i + 2 j is the grey pixel at row y1 - i, column x0 + j.
    const std::uint8_t expected[] = {11, 6, 12, 7, 13, 8};
    EXPECT_EQ(std::vector<std::uint8_t>(m, m + 6), std::vector<std::uint8_t>(expected, expected + 6));
    platform::global_free(m);
    common::free_grey_image(cut);
    EXPECT_EQ(lattix::cut_out_region(*g, {0, 0, 5, 1}), nullptr);  // past the last column
    EXPECT_EQ(lattix::cut_out_region(*g, {2, 0, 1, 1}), nullptr);  // x0 > x1
    common::free_grey_image(g);
}

}  // namespace
