// The synthetic perforated cards themselves: the reference strip has bands
// of the lengths the pattern search accepts, genuine holes show the band
// contrast through the card and forged ones do not, and a turned card read
// after straightening gives the text it carries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "perfocr.h"
#include "skewfix.h"
#include "support/perforated_document.h"

namespace {

// Darkest level near each hole of a side, split by the kind of band of the
// scan row where that darkest pixel lies.
struct HoleLevels {
    double light_mean = 0;
    double dark_mean = 0;
    int darkest_light_band = 255;  // the brightest of the light-band holes' minima
    int light = 0;
    int dark = 0;
};

HoleLevels hole_levels(const fixtures::ScannedSide& side, double pitch, int depth) {
    const fixtures::GreyPage page = fixtures::from_dib(fixtures::to_dib(side.page, depth).get());
    HoleLevels out;
    out.darkest_light_band = 0;
    const int h = page.height;
    const int r = static_cast<int>(pitch / 2);
    for (const fixtures::DrawnHole& hole : side.holes) {
        int darkest = 256;
        int darkest_y = 0;
        const int cx = static_cast<int>(hole.scan_x), cy = static_cast<int>(hole.scan_y);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (page.at(x, y) < darkest) {
                    darkest = page.at(x, y);
                    darkest_y = y;
                }
        const int row = h - 1 - darkest_y;  // storage row
        bool light = false;
        for (const fixtures::BandRows& b : side.bands)
            if (b.first <= row && row <= b.last) light = b.light;
        if (light) {
            out.light_mean += darkest;
            ++out.light;
            out.darkest_light_band = std::max(out.darkest_light_band, darkest);
        } else {
            out.dark_mean += darkest;
            ++out.dark;
        }
    }
    if (out.light) out.light_mean /= out.light;
    if (out.dark) out.dark_mean /= out.dark;
    return out;
}

TEST(SyntheticCard, StripBandsHaveAcceptedLengths) {
    for (const int dpi : {200, 300}) {
        SCOPED_TRACE(dpi);
        const fixtures::PerforatedCard card = fixtures::make_perforated_card({.dpi = dpi});
        const int ppm = fixtures::pels_per_metre(dpi);
        const long shortest = std::lround(ppm * 1.4 / 1000), longest = std::lround(ppm * 2.4 / 1000);
        for (const fixtures::ScannedSide* side : {&card.front, &card.back}) {
            ASSERT_GT(side->bands.size(), 10u);
            // The first and last bands may be cut by the page edges.
            for (std::size_t i = 1; i + 1 < side->bands.size(); ++i) {
                const int len = side->bands[i].last - side->bands[i].first + 1;
                EXPECT_GE(len, shortest);
                EXPECT_LE(len, longest);
            }
            // The strip shows the bands: column 2 is light exactly in light bands.
            const fixtures::GreyPage& page = side->page;
            for (const fixtures::BandRows& b : side->bands)
                for (int row = b.first; row <= b.last; ++row)
                    ASSERT_EQ(page.at(2, page.height - 1 - row) > 120, b.light) << "row " << row;
        }
    }
}

TEST(SyntheticCard, GenuineHolesShowBandContrastForgedDotsDoNot) {
    struct Case {
        int dpi;
        int depth;
        fixtures::Perforation holes;
        bool contrast;
    };
    // clang-format off
    const Case cases[] = {
        {300, 8, fixtures::Perforation::Genuine, true},      {200, 8, fixtures::Perforation::Genuine, true},
        {300, 4, fixtures::Perforation::Genuine, true},      {200, 4, fixtures::Perforation::Genuine, true},
        {300, 8, fixtures::Perforation::PrintedDots, false}, {200, 4, fixtures::Perforation::PrintedDots, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.depth) + " bits");
        fixtures::PerforatedCardSpec spec;
        spec.dpi = c.dpi;
        spec.holes = c.holes;
        const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
        for (const fixtures::ScannedSide* side : {&card.front, &card.back}) {
            const HoleLevels levels = hole_levels(*side, card.pitch_px, c.depth);
            ASSERT_GT(levels.light, 10);
            ASSERT_GT(levels.dark, 10);
            // Contrast in levels of the image's own depth: 16 of 255, 4 of 15.
            const double unit = c.depth == 4 ? 17 : 1;
            const double contrast = (levels.light_mean - levels.dark_mean) / unit;
            SCOPED_TRACE(::testing::Message() << "light " << levels.light_mean << " dark " << levels.dark_mean);
            if (c.contrast) {
                EXPECT_GE(contrast, c.depth == 4 ? 4.5 : 40);
                EXPECT_LE(levels.darkest_light_band,
                          102);  // dark enough for the strictest hole test
            } else {
                EXPECT_LT(std::abs(contrast), c.depth == 4 ? 1 : 8);
            }
        }
    }
}

TEST(SyntheticCard, TurnedCardReadsAfterStraightening) {
    struct Case {
        int dpi;
        double front_skew;
        double back_skew;
    };
    const std::vector<std::string> lines{"IDX7042", "L898902C3"};
    for (const Case c : {Case{300, 5, -5}, Case{200, -3, 3}, Case{300, -9.5, 9.5}}) {
        SCOPED_TRACE(c.front_skew);
        fixtures::PerforatedCardSpec spec;
        spec.dpi = c.dpi;
        spec.lines = lines;
        spec.skew_deg = c.front_skew;
        spec.back_skew_deg = c.back_skew;
        const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
        for (int side = 0; side < 2; ++side) {
            const fixtures::GreyPage& page = side ? card.back.page : card.front.page;
            const auto dib = fixtures::to_dib(page, 8);
            SkewParams params{};
            params.bit_count = 8;
            params.x_resolution_code = params.y_resolution_code = c.dpi == 200 ? 1 : 11;
            std::uint8_t* rows = skewfix_straighten(common::pixel_rows(dib.get()), page.width, page.height, 0, &params);
            ASSERT_NE(rows, nullptr);
            fixtures::DibPtr straight(
                common::new_dib(params.width, params.height, 8, dib->biXPelsPerMeter, dib->biYPelsPerMeter));
            std::memcpy(common::pixel_rows(straight.get()), rows,
                        static_cast<std::size_t>(common::row_stride(8, params.width)) * params.height);
            skewfix_release(rows);
            const double ppm = dib->biXPelsPerMeter;
            int region[4];
            for (int i = 0; i < 4; ++i) region[i] = static_cast<int>(std::lround(ppm * card.region_mm[i] / 1000));
            if (side) region[0] = params.width - region[2] - region[0];
            PerfocrReadOptions options{};
            char text[256] = {};
            PerfocrCharBox boxes[PERFOCR_MAX_BOXES];
            EXPECT_EQ(DECODE_ReadText(straight.get(), region[0], region[1], region[2], region[3], side, &options, 254,
                                      text, boxes),
                      16);
            EXPECT_STREQ(text, ">IDX7042_L898902C3");
        }
    }
}

}  // namespace
