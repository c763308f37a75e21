// The exported calls: version text, argument checks, refused pages, the
// region conversion, the codeline and region list formats.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "api/region_conversion.h"
#include "scenes.h"

namespace {

using fixtures::Linear;
using stripelon_test::decode;
using stripelon_test::Outcome;

const std::string kVersion = "Stripelon.dll  --  Version 2.3.0.0, date 06/10/2015";

TEST(GetVersion, BufferSizes) {
    const struct {
        unsigned short size;
        int result;
        std::size_t copied;  // characters before the NUL
    } cases[] = {
        {60, 0, 51}, {53, 0, 51}, {52, 4, 51}, {51, 4, 50}, {10, 4, 9}, {1, 4, 0},
    };
    for (const auto& k : cases) {
        char buffer[80];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(STP_GetVersion(buffer, k.size), k.result) << k.size;
        EXPECT_EQ(std::string(buffer), kVersion.substr(0, k.copied)) << k.size;
        const std::size_t touched = k.result == 0 ? kVersion.size() + 1 : k.size;
        for (std::size_t i = touched; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << k.size;
    }
    char untouched = '#';
    EXPECT_EQ(STP_GetVersion(&untouched, 0), 4);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(STP_GetVersion(nullptr, 10), 4);
}

TEST(RegionConversion, Arithmetic) {
    const struct {
        const char* what;
        stripelon::RegionRequest request;
        int width, height, dpi;
        bool inside;
        BarRegion region;
    } cases[] = {
        {"inches", {1, 1, 0, 1, 1}, 1000, 800, 200, true, {560, 0, 240, 200}},
        {"unit keeps its low 16 bits", {0x10001, 1, 0, 1, 1}, 1000, 800, 200, true, {560, 0, 240, 200}},
        {"millimetres", {0, 10, 5, 20, 12}, 1200, 600, 300, true, {806, 59, 276, 141}},
        {"127 mm at 200 dpi is 1000 columns", {0, 127, 0, 1, 1}, 1000, 600, 200, false, {}},
        {"row offset at the page height", {1, 0, 3, 1, 1}, 1000, 600, 200, false, {}},
        {"negative offsets stand for 40", {1, -1, -7, 1, 1}, 1000, 600, 200, true, {720, 40, 240, 200}},
        {"negative sizes take the page", {1, 0, 0, -1, -1}, 1000, 200, 200, true, {0, 0, 1000, 200}},
        {"sizes are capped", {1, 0, 0, 20, 20}, 5000, 5000, 300, true, {5000 - 2048, 0, 2048, 256}},
        {"cut at the page", {1, 2, 1, 3, 3}, 700, 300, 200, true, {0, 200, 300, 100}},
        {"zero width gives 40 columns", {1, 1, 0, 0, 1}, 1000, 600, 200, true, {760, 0, 40, 200}},
        {"zero height", {1, 1, 0, 1, 0}, 1000, 600, 200, true, {560, 0, 240, 0}},
        {"huge offsets", {1, INT_MAX, 0, 1, 1}, 1000, 600, 300, false, {}},
        {"huge sizes", {0, 0, 0, INT_MAX, INT_MAX}, 1000, 600, 300, true, {0, 0, 1000, 256}},
        {"negative width and offset", {1, -5, 0, -5, 1}, 30, 600, 300, false, {}},
    };
    for (const auto& k : cases) {
        const auto out = stripelon::convert_region(k.request, k.width, k.height, k.dpi, k.dpi);
        EXPECT_EQ(out.inside, k.inside) << k.what;
        if (!k.inside || !out.inside) continue;
        EXPECT_EQ(out.region.x, k.region.x) << k.what;
        EXPECT_EQ(out.region.y, k.region.y) << k.what;
        EXPECT_EQ(out.region.width, k.region.width) << k.what;
        EXPECT_EQ(out.region.height, k.region.height) << k.what;
    }
}

fixtures::DibPtr blank_dib(int dpi, int depth) {
    return fixtures::to_dib(fixtures::blank_page(fixtures::PageSize::Card, dpi), depth);
}

TEST(DecodeImage, RefusedPages) {
    const struct {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER&);
    } cases[] = {
        {"16 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }},
        {"width 0", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"negative height", [](BITMAPINFOHEADER& h) { h.biHeight = -h.biHeight; }},
        {"unequal resolutions", [](BITMAPINFOHEADER& h) { h.biYPelsPerMeter = 7874; }},
        {"150 dpi", [](BITMAPINFOHEADER& h) { h.biXPelsPerMeter = h.biYPelsPerMeter = 5906; }},
        {"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }},
        {"rows overflow the size fields",
         [](BITMAPINFOHEADER& h) {
             h.biWidth = INT_MAX;
             h.biHeight = INT_MAX;
         }},
    };
    for (const auto& k : cases) {
        auto dib = blank_dib(300, 8);
        k.spoil(*dib);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        BarRegion* regions = reinterpret_cast<BarRegion*>(&buffer);  // must be reset
        int direction = 77;
        EXPECT_EQ(STP_DecodeImageEx(dib.get(), 0, -1, -1, -1, -1, STP_CODE128, 16, buffer, &regions, &direction),
                  STP_REFUSED)
            << k.what;
        EXPECT_EQ(regions, nullptr) << k.what;
        EXPECT_EQ(direction, 77) << k.what;
        EXPECT_EQ(buffer[0], '#') << k.what;
        EXPECT_EQ(STP_LocalizeRegionEx(dib.get(), STP_CODE128), nullptr) << k.what;
        EXPECT_EQ(STP_LocalizeRegion(dib.get()), nullptr) << k.what;
    }
}

TEST(DecodeImage, NullArgumentsAndSmallBuffers) {
    auto dib = blank_dib(200, 8);
    char buffer[8] = "#######";
    int direction = 9;
    EXPECT_EQ(STP_DecodeImage(nullptr, 0, -1, -1, -1, -1, STP_EAN13, 8, buffer, &direction), STP_REFUSED);
    EXPECT_EQ(STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, STP_EAN13, 8, nullptr, &direction), STP_NO_ROOM);
    EXPECT_EQ(STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, STP_EAN13, 8, buffer, nullptr), STP_NO_ROOM);
    EXPECT_EQ(STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, STP_EAN13, 3, buffer, &direction), STP_NO_ROOM);
    EXPECT_EQ(STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, STP_EAN13, -1, buffer, &direction), STP_NO_ROOM);
    EXPECT_STREQ(buffer, "#######");  // untouched
    EXPECT_EQ(direction, 9);
    EXPECT_EQ(STP_DecodeFileBmp(nullptr, 0, -1, -1, -1, -1, STP_EAN13, buffer), STP_REFUSED);
    EXPECT_EQ(STP_FreeRegion(nullptr), STP_NO_ROOM);
    // Null region out: the list is released inside.
    EXPECT_EQ(STP_DecodeImageEx(dib.get(), 0, -1, -1, -1, -1, STP_EAN13, 8, buffer, nullptr, &direction),
              STP_NOTHING_DECODED);
}

TEST(DecodeImage, NothingFoundGivesTwoNulsAndAnEmptyList) {
    auto dib = blank_dib(300, 8);
    const struct {
        const char* what;
        int pos_x, pos_y, size_w, size_h, type;
    } cases[] = {
        {"automatic on a blank page", 0, 0, 0, 0, STP_EAN13},
        {"whole page", -1, -1, -1, -1, STP_CODE39},
        {"height 0", 0, 0, 0, -1, STP_ITF},
        {"width 0: a 40-column region", 1, 0, 0, 10, STP_CODE128},
        {"unknown type", -1, -1, -1, -1, 54},
    };
    for (const auto& k : cases) {
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        BarRegion* regions = nullptr;
        int direction = 5;
        EXPECT_EQ(STP_DecodeImageEx(dib.get(), 0, k.pos_x, k.pos_y, k.size_w, k.size_h, k.type, 8, buffer, &regions,
                                    &direction),
                  STP_NOTHING_DECODED)
            << k.what;
        EXPECT_EQ(buffer[0], '\0') << k.what;
        EXPECT_EQ(buffer[1], '\0') << k.what;
        EXPECT_EQ(buffer[2], '#') << k.what;
        EXPECT_EQ(direction, 0) << k.what;
        ASSERT_NE(regions, nullptr) << k.what;
        EXPECT_EQ(regions[0].width, 0) << k.what;
        EXPECT_EQ(STP_FreeRegion(regions), STP_OK);
    }
}

TEST(DecodeImage, OffsetOutsideThePageIsRefused) {
    auto dib = blank_dib(200, 8);  // 674 x 425 pixels
    char buffer[8] = "#######";
    BarRegion* regions = nullptr;
    int direction = 3;
    EXPECT_EQ(STP_DecodeImageEx(dib.get(), 0, 100, 0, 10, 10, STP_EAN13, 8, buffer, &regions, &direction), STP_REFUSED);
    EXPECT_EQ(STP_DecodeImageEx(dib.get(), 1, 0, 3, 1, 1, STP_EAN13, 8, buffer, &regions, &direction), STP_REFUSED);
    EXPECT_EQ(regions, nullptr);
    EXPECT_EQ(direction, 3);
    EXPECT_STREQ(buffer, "#######");
}

// A label with one Code 128 symbol near its bottom edge.
fixtures::DibPtr label_with(const std::string& text, int depth) {
    auto page = fixtures::blank_page(fixtures::PageSize::Label, 200);
    stripelon_test::place(page, fixtures::encode_linear(Linear::Code128, text), 3, 50,
                          stripelon_test::page_height_mm(page) - 11);
    return fixtures::to_dib(page, depth);
}

TEST(DecodeImage, WrappersPassTheirFixedArguments) {
    auto dib = label_with("WRAP 1", 8);
    char buffer[512];
    EXPECT_EQ(STP_DecodeFileBmp(dib.get(), 0, -1, -1, -1, -1, STP_CODE128, buffer), STP_OK);
    EXPECT_STREQ(buffer, "WRAP 1");
    BarRegion* regions = nullptr;
    EXPECT_EQ(STP_DecodeFileBmpEx(dib.get(), 0, -1, -1, -1, -1, STP_CODE128, buffer, &regions), STP_OK);
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(regions[0].x, 0);
    EXPECT_EQ(regions[0].y, 0);
    EXPECT_EQ(regions[0].width, dib->biWidth);
    EXPECT_EQ(regions[0].height, 256);
    EXPECT_EQ(regions[1].width, 0);
    EXPECT_EQ(STP_FreeRegion(regions), STP_OK);
    int direction = 0;
    EXPECT_EQ(STP_DecodeImage(dib.get(), 0, -1, -1, -1, -1, STP_CODE128, 16, buffer, &direction), STP_OK);
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(std::string(buffer, 8), std::string("WRAP 1\0\0", 8));
}

TEST(DecodeImage, CodelineBudget) {
    auto dib = label_with("BUDGET-77", 8);
    const struct {
        int max_buffer;
        std::string text;
    } cases[] = {
        {512, "BUDGET-77"}, {12, "BUDGET-77"}, {11, "BUDGET-7"}, {5, "BU"}, {4, "B"},
    };
    for (const auto& k : cases) {
        const Outcome out = decode(dib.get(), 0, -1, -1, -1, -1, STP_CODE128, k.max_buffer);
        ASSERT_EQ(out.result, STP_OK) << k.max_buffer;  // 1000 would mean a write past the buffer
        ASSERT_EQ(out.texts.size(), 1u);
        EXPECT_EQ(out.texts[0], k.text) << k.max_buffer;
    }
}

TEST(LocalizeRegion, ListsEveryCandidateAndEndsWithZeros) {
    auto dib = label_with("LOCATE ME", 8);
    BarRegion* any = STP_LocalizeRegion(dib.get());
    ASSERT_NE(any, nullptr);
    ASSERT_GT(any[0].width, 0);
    EXPECT_LE(any[0].width, 2048);
    EXPECT_LE(any[0].height, 256);
    int n = 0;
    while (any[n].width != 0) ++n;
    EXPECT_EQ(n, 1);
    EXPECT_EQ(any[n].x | any[n].y | any[n].height, 0);
    EXPECT_EQ(STP_FreeRegion(any), STP_OK);

    auto blank = blank_dib(300, 1);
    BarRegion* none = STP_LocalizeRegionEx(blank.get(), STP_EAN13);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none[0].width, 0);
    EXPECT_EQ(STP_FreeRegion(none), STP_OK);
}

}  // namespace
