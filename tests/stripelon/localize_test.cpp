// Automatic localization as this library drives the shared locator: the
// minimum number of bars per symbology, rectangles turned into regions,
// and the grey page at the page's own depth.
#include <gtest/gtest.h>

#include <vector>

#include "locate/localize_regions.h"
#include "platform/heap.h"
#include "scenes.h"

namespace {

// A 300 dpi page (white) with `count` dark bars 4 pixels wide every 12
// pixels, `tall` rows high, their lowest row `bottom` rows above the
// page's bottom edge.
fixtures::DibPtr bars_page(int count, int tall, int bottom, int depth = 8) {
    fixtures::GreyPage page;
    page.width = 400;
    page.height = 520;
    page.dpi = 300;
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 255);
    for (int b = 0; b < count; ++b)
        for (int y = page.height - bottom - tall; y < page.height - bottom; ++y)
            for (int x = 60 + 12 * b; x < 64 + 12 * b; ++x) page.at(x, y) = 0;
    return fixtures::to_dib(page, depth);
}

int regions_of(BarRegion* list) {
    int n = 0;
    while (list[n].width != 0 && list[n].height != 0) ++n;
    return n;
}

TEST(Localize, MinimumBarsDependOnTheSymbology) {
    auto page = bars_page(11, 100, 50);
    const struct {
        int type;
        int regions;
    } cases[] = {{53, 0}, {52, 1}, {51, 0}, {50, 1}, {-1, 1}, {7, 1}};
    for (const auto& k : cases) {
        BarRegion* list = STP_LocalizeRegionEx(page.get(), k.type);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(regions_of(list), k.regions) << k.type;
        STP_FreeRegion(list);
    }
}

TEST(Localize, RegionsStartAtTheClusterAndStopAt256Rows) {
    for (int depth : {8, 4, 1, 24}) {
        auto page = bars_page(16, 400, 30, depth);
        BarRegion* list = STP_LocalizeRegion(page.get());
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(regions_of(list), 1) << depth;
        EXPECT_EQ(list[0].height, 256) << depth;
        EXPECT_LE(list[0].y, 31) << depth;  // the lowest rows of the bars
        EXPECT_GE(list[0].y, 29) << depth;
        EXPECT_LE(list[0].x, 60) << depth;
        EXPECT_GE(list[0].x + list[0].width, 60 + 12 * 15 + 4) << depth;
        STP_FreeRegion(list);
    }
}

TEST(Localize, RectanglesBecomeRegions) {
    // clang-format off
    const common::CandidateRectangle rectangles[] = {
        {10, 20, 109, 69},      // 100 x 50
        {0, 0, 3000, 10},       // wider than 2048
        {5, 100, 5, 599},       // 500 rows tall
    };
    // clang-format on
    BarRegion* list = stripelon::regions_from_rectangles(rectangles, 3);
    ASSERT_NE(list, nullptr);
    const BarRegion expected[] = {{10, 20, 100, 50}, {0, 0, 2048, 11}, {5, 100, 1, 256}, {0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].x, expected[i].x) << i;
        EXPECT_EQ(list[i].y, expected[i].y) << i;
        EXPECT_EQ(list[i].width, expected[i].width) << i;
        EXPECT_EQ(list[i].height, expected[i].height) << i;
    }
    platform::global_free(list);
    BarRegion* empty = stripelon::regions_from_rectangles(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0].width | empty[0].height | empty[0].x | empty[0].y, 0);
    platform::global_free(empty);
}

TEST(Localize, GreyPageAtThePagesOwnDepth) {
    fixtures::GreyPage page;
    page.width = 5;
    page.height = 2;
    page.dpi = 200;
    page.pixels = {0, 255, 136, 17, 255, 255, 0, 0, 255, 100};
    const struct {
        int depth, levels;
        std::vector<int> bottom_row;  // storage row 0 = the page's last row
    } cases[] = {
        {1, 2, {1, 0, 0, 1, 0}},
        {4, 16, {15, 0, 0, 15, 6}},
        {8, 256, {255, 0, 0, 255, 100}},
        {24, 256, {255, 0, 0, 255, 100}},
    };
    for (const auto& k : cases) {
        auto dib = fixtures::to_dib(page, k.depth);
        stripelon::PageStorage storage;
        common::GreyView grey{};
        ASSERT_TRUE(stripelon::fill_page_grey_image(dib.get(), storage, grey));
        EXPECT_EQ(grey.levels, k.levels);
        EXPECT_EQ(grey.maxval, k.levels - 1);
        EXPECT_EQ(grey.height, 2);
        EXPECT_EQ(grey.width, 5);
        for (int x = 0; x < 5; ++x) EXPECT_EQ(grey.pixels[x], k.bottom_row[x]) << k.depth << " " << x;
    }
}

}  // namespace
