// What the library tells a caller about its pages: the resolutions it
// takes, and the pixels a call reads for a region, each the same that the
// decode calls themselves use.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "scenes.h"

namespace {

using fixtures::Linear;

// The dpi sets the pixel size of the card as well as its resolution; the caller owns the result
// and may change its header.
fixtures::DibPtr blank_dib(int dpi) { return fixtures::to_dib(fixtures::blank_page(fixtures::PageSize::Card, dpi), 8); }

// Copies the library's list into a vector; a missing list or a count below one gives an empty
// vector, which the comparison with the three expected values then fails.
std::vector<std::int32_t> accepted() {
    const std::int32_t* list = nullptr;
    const int count = stp_accepted_resolutions(&list);
    if (count < 1 || list == nullptr) return {};
    return {list, list + count};
}

// The page check refuses exactly the resolutions the list leaves out.
TEST(AcceptedResolutions, AreTheOnesTheCallsTake) {
    // In pixels per metre, these are 100, 200 and 300 dpi: 300 / 0.0254 is 11811 when rounded.
    EXPECT_EQ(accepted(), (std::vector<std::int32_t>{3937, 7874, 11811}));
    // The count must come back even when the caller does not ask for the list.
    EXPECT_EQ(stp_accepted_resolutions(nullptr), 3);
    const struct {
        std::int32_t x, y;
    } cases[] = {{3937, 3937}, {7874, 7874},   {11811, 11811}, {5906, 5906}, {23622, 23622},
                 {2835, 2835}, {11810, 11810}, {11811, 7874},  {3937, 0},    {0, 0}};
    const std::vector<std::int32_t> list = accepted();
    for (const auto& k : cases) {
        const std::string what = std::to_string(k.x) + " x " + std::to_string(k.y);
        // Both axes must agree: 11811 x 7874 is refused although each value is in the list, and
        // 11810 is refused for being one off.
        const bool listed = k.x == k.y && std::find(list.begin(), list.end(), k.x) != list.end();
        // The pixels stay those of a 300 dpi card in every case; only the two header fields
        // change, so a different answer can only come from them.
        auto dib = blank_dib(300);
        dib->biXPelsPerMeter = k.x;
        dib->biYPelsPerMeter = k.y;
        char buffer[16];
        int direction = 0;
        const int result =
            STP_DecodeImageExStrict(dib.get(), 0, -1, -1, -1, -1, STP_CODE128, 16, buffer, nullptr, &direction);
        // The page is blank, so an accepted resolution does not decode either. Only refusal or no
        // refusal is compared, not success.
        EXPECT_EQ(result == STP_REFUSED, !listed) << what;
        // An accepted page must give a list even though it has no bars, and a null pointer stands
        // for refusal alone. The caller frees the list.
        BarRegion* regions = STP_LocalizeRegionEx(dib.get(), STP_CODE128);
        EXPECT_EQ(regions == nullptr, !listed) << what;
        if (regions != nullptr) STP_FreeRegion(regions);
        BarRegion region{};
        EXPECT_EQ(stp_region_pixels(dib.get(), 0, 0, 0, 10, 10, &region) == STP_REFUSED, !listed) << what;
        EXPECT_EQ(stp_length_pixels(dib.get(), 0, 10, 0) < 0, !listed) << what;
    }
}

// A label with one Code 128 symbol 11 mm above its bottom edge.
fixtures::DibPtr label(int dpi) {
    // The module width grows with the resolution: 2 pixels at 100 dpi, 3 at 200 and 4 at 300.
    auto page = fixtures::blank_page(fixtures::PageSize::Label, dpi);
    stripelon_test::place(page, fixtures::encode_linear(Linear::Code128, "GEOMETRY 7"), dpi / 100 + 1, 50,
                          stripelon_test::page_height_mm(page) - 11);
    return fixtures::to_dib(page, 8);
}

// The region a call reports for the text it read is the one the call
// converted, so the conversion a caller gets must give it back exactly.
TEST(RegionPixels, AreThePixelsTheDecodeCallsRead) {
    const struct {
        const char* what;
        int dpi, unit, pos_x, pos_y, size_w, size_h;
    } cases[] = {
        {"millimetres at 200 dpi", 200, 0, 3, 2, 90, 19},
        {"millimetres at 300 dpi", 300, 0, 7, 1, 85, 20},
        {"millimetres at 100 dpi", 100, 0, 2, 0, 95, 25},
        {"inches at 300 dpi", 300, 1, 0, 0, 3, 1},
        {"the margin stands for negative offsets", 200, 1, -1, -9, 4, 1},
        {"negative sizes take the page, cut at 2048 x 256", 300, 0, 0, 0, -1, -1},
        {"the whole page", 300, 0, -1, -1, -1, -1},
    };
    for (const auto& k : cases) {
        auto dib = label(k.dpi);
        BarRegion region{};
        ASSERT_EQ(stp_region_pixels(dib.get(), k.unit, k.pos_x, k.pos_y, k.size_w, k.size_h, &region), STP_OK)
            << k.what;
        // The decode gets the same unit, offsets and sizes as the conversion above, and must
        // report exactly one region, since only the first is compared.
        const stripelon_test::Outcome read =
            stripelon_test::decode(dib.get(), k.unit, k.pos_x, k.pos_y, k.size_w, k.size_h, STP_CODE128);
        ASSERT_EQ(read.result, STP_OK) << k.what;
        ASSERT_EQ(read.regions.size(), 1u) << k.what;
        EXPECT_EQ(region.x, read.regions[0].x) << k.what;
        EXPECT_EQ(region.y, read.regions[0].y) << k.what;
        EXPECT_EQ(region.width, read.regions[0].width) << k.what;
        EXPECT_EQ(region.height, read.regions[0].height) << k.what;
    }
}

TEST(RegionPixels, FormsWithoutARegionAndBadArguments) {
    auto dib = blank_dib(200);  // 674 x 425 pixels
    // No valid region has negative members, so any write by a call that fails shows up in the
    // checks below.
    const BarRegion untouched{-7, -7, -7, -7};
    // At 200 dpi, 86 mm is 677 pixels, past the 674 columns, and 3 inches are 600, past the 425
    // rows. All offsets and sizes zero is the form that searches the page, so there are no pixels
    // to report and the result is STP_NOTHING_DECODED instead of a refusal.
    const struct {
        const char* what;
        const BITMAPINFOHEADER* page;
        int unit, pos_x, pos_y, size_w, size_h;
        bool null_region;
        int result;
    } cases[] = {
        {"regions found on the page", dib.get(), 0, 0, 0, 0, 0, false, STP_NOTHING_DECODED},
        {"column offset past the left edge", dib.get(), 0, 86, 0, 10, 10, false, STP_REFUSED},
        {"row offset past the last row", dib.get(), 1, 0, 3, 1, 1, false, STP_REFUSED},
        {"huge offset", dib.get(), 1, INT_MAX, 0, 1, 1, false, STP_REFUSED},
        {"null page", nullptr, 0, 1, 1, 1, 1, false, STP_REFUSED},
        {"null region", dib.get(), 0, 1, 1, 1, 1, true, STP_NO_ROOM},
    };
    for (const auto& k : cases) {
        BarRegion region = untouched;
        EXPECT_EQ(
            stp_region_pixels(k.page, k.unit, k.pos_x, k.pos_y, k.size_w, k.size_h, k.null_region ? nullptr : &region),
            k.result)
            << k.what;
        EXPECT_EQ(region.x, untouched.x) << k.what;
        EXPECT_EQ(region.width, untouched.width) << k.what;
    }
}

TEST(LengthPixels, TruncateTheLengthAtThePagesResolution) {
    auto at200 = blank_dib(200);
    auto at300 = blank_dib(300);
    // The 127 mm case needs the nominal 200 dpi: 127 / 25.4 * 200 is exactly 1000, while 7874
    // pixels per metre would give 999.998 and truncate to 999. At 300 dpi, 25 mm is 295.27 and
    // becomes 295. Too many inches stop at INT_MAX rather than wrap, and -1 marks a length that
    // cannot be converted.
    const struct {
        const char* what;
        const BITMAPINFOHEADER* page;
        int unit, length, down, pixels;
    } cases[] = {
        {"an inch", at200.get(), 1, 1, 0, 200},
        {"the unit keeps its low 16 bits", at200.get(), 0x10001, 2, 1, 400},
        {"127 mm are 1000 pixels at 200 dpi", at200.get(), 0, 127, 0, 1000},
        {"25 mm at 300 dpi, truncated", at300.get(), 0, 25, 1, 295},
        {"nothing", at300.get(), 0, 0, 0, 0},
        {"the most inches at 300 dpi stop at INT_MAX", at300.get(), 1, INT_MAX, 0, INT_MAX},
        {"a negative length", at300.get(), 0, -1, 0, -1},
        {"null page", nullptr, 0, 10, 0, -1},
    };
    for (const auto& k : cases) EXPECT_EQ(stp_length_pixels(k.page, k.unit, k.length, k.down), k.pixels) << k.what;
}

// Each offset and size of a region is one length converted, so a caller
// that works out a region by lengths reads the pixels the call reads.
TEST(LengthPixels, AreTheOffsetsAndSizesOfTheRegions) {
    for (const int dpi : {100, 200, 300}) {
        auto dib = blank_dib(dpi);
        const int W = dib->biWidth, H = dib->biHeight;
        for (const int unit : {0, 1}) {
            for (int v = 0; v < 90; ++v) {
                const int across = stp_length_pixels(dib.get(), unit, v, 0);
                const int down = stp_length_pixels(dib.get(), unit, v, 1);
                BarRegion offsets{};
                const int result = stp_region_pixels(dib.get(), unit, v, v, 1, 1, &offsets);
                // An offset equal to the page size is already outside. At 200 dpi, 53 mm is row
                // 417 of 425 and passes; 54 mm is 425 and is refused.
                ASSERT_EQ(result == STP_OK, across < W && down < H) << dpi << " " << unit << " " << v;
                if (result == STP_OK) {
                    // The column offset counts from the right edge while x counts from the left,
                    // so the offset is what remains to the right of the region. The margin widens
                    // the region but does not move this edge.
                    ASSERT_EQ(W - offsets.x - offsets.width, across) << dpi << " " << unit << " " << v;
                    ASSERT_EQ(offsets.y, down) << dpi << " " << unit << " " << v;
                }
                BarRegion sizes{};
                // The height is v + 1 because at v = 0 a height of zero would make all four values
                // zero, the form that searches the page.
                ASSERT_EQ(stp_region_pixels(dib.get(), unit, 0, 0, v, v + 1, &sizes), STP_OK);
                // The width gains the margin before it is cut to the page and to the largest
                // region, so a width of zero still leaves a strip.
                ASSERT_EQ(sizes.width, std::min({across + STP_REGION_MARGIN, W, int{STP_MAX_REGION_WIDTH}}))
                    << dpi << " " << unit << " " << v;
                // The height gets no margin, only the two cuts.
                ASSERT_EQ(sizes.height,
                          std::min({stp_length_pixels(dib.get(), unit, v + 1, 1), H, int{STP_MAX_REGION_HEIGHT}}))
                    << dpi << " " << unit << " " << v;
            }
        }
    }
}

}  // namespace
