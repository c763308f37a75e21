// The second chance of a decode call that read nothing: fine copies of the
// regions and of the page, the regions found on the page copy, and that
// every page the first pass reads gives exactly what the strict call gives.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "locate/localize_regions.h"
#include "platform/heap.h"
#include "scan/fine_slice.h"
#include "scenes.h"
#include "support/label_set.h"

namespace {

using fixtures::Linear;

// A page with `bars` dark bars of `bar_px` every `period_px` pixels, 100
// rows tall in the middle of the page, 8-bit grey.
fixtures::GreyPage bars_page(int dpi, int bars, int bar_px, int period_px) {
    fixtures::GreyPage page;
    page.width = 400;
    page.height = 300;
    page.dpi = dpi;
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 255);
    for (int b = 0; b < bars; ++b)
        for (int y = 100; y < 200; ++y)
            for (int x = 100 + period_px * b; x < 100 + period_px * b + bar_px; ++x) page.at(x, y) = 0;
    return page;
}

int regions_of(const BarRegion* list) {
    int n = 0;
    while (list[n].width != 0 && list[n].height != 0) ++n;
    return n;
}

TEST(FineSlice, DoublesTheColumnsWithMeansBetweenAndTheResolution) {
    fixtures::GreyPage page;
    page.width = 3;
    page.height = 2;
    page.dpi = 200;
    page.pixels = {0, 101, 255, 10, 20, 30};
    auto slice = fixtures::to_dib(page, 8);
    common::DibPtr fine = stripelon::fine_slice(slice.get());
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->biWidth, 6);
    EXPECT_EQ(fine->biHeight, 2);
    EXPECT_EQ(fine->biXPelsPerMeter, 2 * slice->biXPelsPerMeter);
    EXPECT_EQ(fine->biYPelsPerMeter, slice->biYPelsPerMeter);
    const fixtures::GreyPage back = fixtures::from_dib(fine.get());
    const std::vector<std::uint8_t> expected = {0, 51, 101, 178, 255, 255, 10, 15, 20, 25, 30, 30};
    EXPECT_EQ(back.pixels, expected);
}

TEST(FineSlice, RefusesWhatCannotBeDoubled) {
    fixtures::GreyPage wide = bars_page(200, 0, 1, 2);
    wide.width = stripelon::kMaxFineSourceCols + 1;
    wide.pixels.assign(static_cast<std::size_t>(wide.width) * wide.height, 255);
    EXPECT_FALSE(stripelon::fine_slice(fixtures::to_dib(wide, 8).get()));

    fixtures::GreyPage widest = wide;
    widest.width = stripelon::kMaxFineSourceCols;
    widest.pixels.resize(static_cast<std::size_t>(widest.width) * widest.height);
    EXPECT_TRUE(stripelon::fine_slice(fixtures::to_dib(widest, 8).get()));

    const fixtures::GreyPage small = bars_page(200, 4, 1, 2);
    for (const int depth : {1, 4, 24, 32}) EXPECT_FALSE(stripelon::fine_slice(fixtures::to_dib(small, depth).get()));
    auto huge_resolution = fixtures::to_dib(small, 8);
    huge_resolution->biXPelsPerMeter = INT32_MAX / 2 + 1;
    EXPECT_FALSE(stripelon::fine_slice(huge_resolution.get()));
    EXPECT_FALSE(stripelon::fine_slice(nullptr));
}

// Bars and spaces of one pixel each cancel in the locator's edge response:
// the page itself gives no region, its fine copy gives one, mapped back
// around the bars.
TEST(FineLocalization, FindsBarsOfOnePixelThePageHides) {
    auto dib = fixtures::to_dib(bars_page(200, 60, 1, 2), 8);
    BarRegion* plain = stripelon::localize_regions(dib.get(), -1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(regions_of(plain), 0);
    platform::global_free(plain);

    BarRegion* fine = stripelon::localize_regions_fine(dib.get(), -1);
    ASSERT_NE(fine, nullptr);
    ASSERT_EQ(regions_of(fine), 1);
    const BarRegion r = fine[0];
    EXPECT_LE(r.x, 100);
    EXPECT_GE(r.x + r.width, 100 + 2 * 60 - 1);
    EXPECT_LE(r.x + r.width, dib->biWidth);
    EXPECT_LE(r.y, 100);
    EXPECT_GE(r.y + r.height, 200);
    platform::global_free(fine);
}

TEST(FineLocalization, OnlyForPagesOfGreyLevelsWithinItsLimit) {
    const fixtures::GreyPage page = bars_page(200, 60, 1, 2);
    for (const int depth : {1, 4})
        EXPECT_EQ(stripelon::localize_regions_fine(fixtures::to_dib(page, depth).get(), -1), nullptr);
    auto huge_resolution = fixtures::to_dib(page, 8);
    huge_resolution->biXPelsPerMeter = INT32_MAX / 2 + 1;
    EXPECT_EQ(stripelon::localize_regions_fine(huge_resolution.get(), -1), nullptr);
    // Width and height claim more pixels than the copy may hold; the limit
    // is checked before any pixel is read.
    auto too_large = fixtures::to_dib(page, 8);
    too_large->biWidth = 8192;
    too_large->biHeight = static_cast<std::int32_t>(stripelon::kMaxFinePagePixels / (2 * 8192) + 1);
    EXPECT_EQ(stripelon::localize_regions_fine(too_large.get(), -1), nullptr);
}

using DecodeEntry = int (*)(BITMAPINFOHEADER*, int, int, int, int, int, int, int, char*, BarRegion**, int*);

struct Reading {
    int result = 0;
    int direction = -1;
    std::vector<char> codeline;
    std::vector<BarRegion> regions;
};

Reading read_with(DecodeEntry entry, BITMAPINFOHEADER* dib, int pos, int type) {
    Reading out;
    out.codeline.assign(128, '#');
    BarRegion* regions = nullptr;
    out.result = entry(dib, 0, pos, pos, pos, pos, type, static_cast<int>(out.codeline.size()), out.codeline.data(),
                       &regions, &out.direction);
    if (regions != nullptr) {
        for (const BarRegion* r = regions; r->width != 0 && r->height != 0; ++r) out.regions.push_back(*r);
        STP_FreeRegion(regions);
    }
    return out;
}

bool same_regions(const std::vector<BarRegion>& a, const std::vector<BarRegion>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width || a[i].height != b[i].height)
            return false;
    return true;
}

// Over a set of labels of every symbology, sharp and degraded, at 200 and
// 300 dpi, located automatically and read as the whole page: wherever the
// strict call reads, the call with the second chance gives the same bytes,
// regions and direction; wherever it does not, the second chance either
// reads the label's own text or leaves the call as the strict one ends.
TEST(SecondChance, LeavesEveryPageTheFirstPassReadsAsItWas) {
    int first_pass_reads = 0;
    for (int index = 456; index < 504; ++index) {
        const fixtures::Label label = fixtures::render_label(fixtures::label_spec(1, index));
        auto dib = fixtures::to_dib(label.page, index % 3 == 0 ? 24 : 8);
        const int type = stripelon_test::type_code(label.spec.type);
        for (const int pos : {0, -1}) {
            const Reading strict = read_with(STP_DecodeImageExStrict, dib.get(), pos, type);
            const Reading full = read_with(STP_DecodeImageEx, dib.get(), pos, type);
            const std::string where = "label " + std::to_string(index) + (pos == 0 ? " auto" : " page");
            if (strict.result == STP_OK) {
                ++first_pass_reads;
                EXPECT_EQ(full.result, STP_OK) << where;
                EXPECT_EQ(full.codeline, strict.codeline) << where;
                EXPECT_EQ(full.direction, strict.direction) << where;
                EXPECT_TRUE(same_regions(full.regions, strict.regions)) << where;
            } else if (full.result == STP_OK) {
                EXPECT_EQ(std::string(full.codeline.data()), label.spec.expected) << where;
                EXPECT_FALSE(full.regions.empty()) << where;
            } else {
                EXPECT_EQ(full.result, strict.result) << where;
                EXPECT_EQ(full.codeline, strict.codeline) << where;
                EXPECT_EQ(full.direction, strict.direction) << where;
                EXPECT_TRUE(full.regions.empty()) << where;
            }
        }
    }
    EXPECT_GT(first_pass_reads, 48);  // the table is mostly pages the first pass reads
}

// Code 39 labels with modules of one pixel at 200 dpi, turned by under a
// degree, light blur and noise, that the page's own localization misses.
TEST(SecondChance, ReadsOnePixelModulesOnlyItReads) {
    const struct {
        const char* text;
        double angle;
        std::uint32_t seed;
    } cases[] = {{"27MZ+G", 0.70, 467}, {".D5$JC", -0.41, 707}};
    for (const auto& c : cases) {
        fixtures::LabelSpec spec;
        spec.type = Linear::Code39;
        spec.data = spec.expected = c.text;
        spec.dpi = 200;
        spec.module_px = 1.0;
        spec.angle_deg = c.angle;
        spec.degradation.seed = c.seed;
        spec.degradation.rotate_deg = c.angle;
        spec.degradation.blur_sigma = 0.5;
        spec.degradation.noise_sigma = 5;
        const fixtures::Label label = fixtures::render_label(spec);
        auto dib = fixtures::to_dib(label.page, 8);

        const Reading strict = read_with(STP_DecodeImageExStrict, dib.get(), 0, STP_CODE39);
        EXPECT_EQ(strict.result, STP_NOTHING_DECODED) << c.text;
        const Reading full = read_with(STP_DecodeImageEx, dib.get(), 0, STP_CODE39);
        ASSERT_EQ(full.result, STP_OK) << c.text;
        EXPECT_EQ(std::string(full.codeline.data()), c.text);
        EXPECT_EQ(full.direction, 1) << c.text;
        ASSERT_EQ(full.regions.size(), 1u) << c.text;
        // The region, mapped back from the page copy, holds the label's
        // centre, where the symbol is drawn.
        const BarRegion& r = full.regions[0];
        const int cx = label.page.width / 2;
        const int cy = label.page.height / 2;
        EXPECT_TRUE(r.x <= cx && cx < r.x + r.width && r.y <= cy && cy < r.y + r.height)
            << c.text << ": region " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_LE(static_cast<long long>(r.x) + r.width, label.page.width);

        char codeline[64];
        int direction = 0;
        EXPECT_EQ(STP_DecodeImage(dib.get(), 0, 0, 0, 0, 0, STP_CODE39, 64, codeline, &direction), STP_OK);
        EXPECT_EQ(std::string(codeline), c.text);
    }
}

}  // namespace
