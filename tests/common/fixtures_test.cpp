// The fixtures other tests build on: sizes, resolutions, depths and the
// symbols' module structure.
#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace {

using fixtures::Linear;
using fixtures::PageSize;

TEST(Fixtures, Pdf417HasStartAndStopPatterns) {
    const auto m = fixtures::encode_pdf417({fixtures::licence_data(300, 7), 5, 6});
    ASSERT_GT(m.rows, 2) << m.error;
    // 17 start + 17 left row indicator + 6 x 17 data + 17 right indicator + 18 stop.
    EXPECT_EQ(m.cols, 17 * 10 + 1);
    const int start[] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0};
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < 17; ++c) ASSERT_EQ(m.at(r, c), start[c] != 0) << "row " << r << " col " << c;
}

TEST(Fixtures, Ean13HasGuardsAndCheckDigit) {
    const auto m = fixtures::encode_linear(Linear::Ean13, "400638133393");
    ASSERT_EQ(m.rows, 1) << m.error;
    ASSERT_EQ(m.cols, 95);
    const int guard[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.at(0, i), guard[i] != 0);
        EXPECT_EQ(m.at(0, 92 + i), guard[i] != 0);
    }
    const int centre[] = {0, 1, 0, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.at(0, 45 + i), centre[i] != 0);
    EXPECT_FALSE(fixtures::encode_linear(Linear::Ean13, "12AB").error.empty());
}

TEST(Fixtures, OtherLinearSymbolsEncode) {
    EXPECT_GT(fixtures::encode_linear(Linear::Itf, "12345678").cols, 0);
    EXPECT_GT(fixtures::encode_linear(Linear::Code39, "SCAN-42").cols, 0);
    EXPECT_GT(fixtures::encode_linear(Linear::Code128, "Scan 42").cols, 0);
}

struct PageCase {
    PageSize size;
    int dpi;
    int width, height, ppm;
};

TEST(Fixtures, PagesHaveRealSizesAndResolutions) {
    // clang-format off
    const PageCase cases[] = {
        {PageSize::Card, 100, 337, 213, 3937},
        {PageSize::Card, 200, 674, 425, 7874},
        {PageSize::Label, 300, 1181, 591, 11811},
        {PageSize::A4, 100, 827, 1169, 3937},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto page = fixtures::blank_page(c.size, c.dpi);
        EXPECT_EQ(page.width, c.width);
        EXPECT_EQ(page.height, c.height);
        const auto dib = fixtures::to_dib(page, 8);
        ASSERT_TRUE(dib);
        EXPECT_EQ(dib->biXPelsPerMeter, c.ppm);
        EXPECT_EQ(dib->biYPelsPerMeter, c.ppm);
    }
}

TEST(Fixtures, EveryDepthRoundTripsABlackAndWhitePage) {
    auto page = fixtures::blank_page(PageSize::Card, 200);
    fixtures::Placement where;
    where.module_px = 3;
    where.centre_y_mm = 15;  // near the top, so a row-order mistake shows
    const auto symbol = fixtures::encode_linear(Linear::Ean13, "400638133393");
    fixtures::draw_symbol(page, symbol, where);
    for (int depth : {1, 4, 8, 24, 32}) {
        const auto dib = fixtures::to_dib(page, depth);
        ASSERT_TRUE(dib) << depth;
        EXPECT_EQ(dib->biBitCount, depth);
        EXPECT_EQ(dib->biWidth, page.width);
        EXPECT_EQ(dib->biHeight, page.height);
        const auto back = fixtures::from_dib(dib.get());
        EXPECT_EQ(back.dpi, 200);
        EXPECT_EQ(back.pixels, page.pixels) << depth << " bits";
    }
    // The first text row of the page is the last stored row.
    const auto dib = fixtures::to_dib(page, 8);
    const auto stride = static_cast<std::size_t>(common::row_stride(8, page.width));
    const std::uint8_t* top = common::pixel_rows(dib.get()) + (page.height - 1) * stride;
    for (int x = 0; x < page.width; x += 7) EXPECT_EQ(top[x], page.at(x, 0));
}

TEST(Fixtures, DrawnPdf417HasTheAskedModuleSize) {
    auto page = fixtures::blank_page(PageSize::Card, 300);
    const auto symbol = fixtures::encode_pdf417({"HELLO WORLD", 2, 4});
    fixtures::Placement where;
    where.module_px = 2;
    where.row_height_px = 8;
    fixtures::draw_symbol(page, symbol, where);
    int dark_rows = 0, first_dark = -1, last_dark = -1;
    for (int y = 0; y < page.height; ++y) {
        bool any = false;
        for (int x = 0; x < page.width; ++x) any = any || page.at(x, y) == 0;
        if (any) {
            ++dark_rows;
            if (first_dark < 0) first_dark = y;
            last_dark = y;
        }
    }
    EXPECT_EQ(dark_rows, symbol.rows * 8);
    EXPECT_EQ(last_dark - first_dark + 1, symbol.rows * 8);
    int first_x = page.width, last_x = -1;
    for (int x = 0; x < page.width; ++x)
        if (page.at(x, first_dark) == 0) {
            first_x = std::min(first_x, x);
            last_x = x;
        }
    EXPECT_EQ(last_x - first_x + 1, symbol.cols * 2);
}

TEST(Fixtures, DegradationIsDeterministicForASeed) {
    auto make = [](std::uint32_t seed) {
        auto page = fixtures::blank_page(PageSize::Card, 100);
        fixtures::draw_symbol(page, fixtures::encode_linear(Linear::Code128, "ABC123"), {});
        fixtures::Degradation how;
        how.seed = seed;
        how.noise_sigma = 12;
        how.blur_sigma = 0.8;
        how.rotate_deg = 1.5;
        how.uneven_light = 0.4;
        how.contrast = 0.7;
        how.jpeg_quality = 60;
        fixtures::degrade(page, how);
        return page.pixels;
    };
    EXPECT_EQ(make(3), make(3));
    EXPECT_NE(make(3), make(4));
}

TEST(Fixtures, TurnedPageIsPointMirrored) {
    auto page = fixtures::blank_page(PageSize::Card, 100);
    page.at(1, 2) = 0;
    fixtures::Degradation how;
    how.turn_180 = true;
    fixtures::degrade(page, how);
    EXPECT_EQ(page.at(page.width - 2, page.height - 3), 0);
    EXPECT_EQ(page.at(1, 2), 255);
}

TEST(Fixtures, LicenceDataHasTheHeaderAndAskedLength) {
    for (int bytes : {250, 400, 900}) {
        const std::string text = fixtures::licence_data(bytes, 11);
        EXPECT_EQ(text.size(), static_cast<std::size_t>(bytes));
        EXPECT_EQ(text.rfind("@\n\x1e\rANSI 636000090002DL0041", 0), 0u);
        EXPECT_NE(text.find("DAQ"), std::string::npos);
        EXPECT_NE(text.find("\nDCS"), std::string::npos);
        EXPECT_EQ(text.back(), '\r');
    }
    EXPECT_EQ(fixtures::licence_data(300, 1), fixtures::licence_data(300, 1));
    EXPECT_NE(fixtures::licence_data(300, 1), fixtures::licence_data(300, 2));
}

}  // namespace

namespace {

TEST(Fixtures, ShortLicenceDataIsTheSmallestDocument) {
    const std::string text = fixtures::licence_data(10, 4);
    EXPECT_GT(text.size(), 60u);
    EXPECT_LT(text.size(), 120u);
    EXPECT_NE(text.find("DBA"), std::string::npos);
    EXPECT_EQ(text.find("DAG"), std::string::npos);
}

}  // namespace
