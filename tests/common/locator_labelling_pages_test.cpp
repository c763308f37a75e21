// The run-based labelling against the pixel-by-pixel labelling with an
// equivalence table, on thresholded maps of rendered pages and on sparse
// random maps (isolated pixels next to the 64-column words of bit rows).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/locator/config.h"
#include "common/locator/stages.h"
#include "locator_literal.h"
#include "locator_test_pages.h"

namespace {

void expect_same_segments(const std::vector<common::EdgeSegment>& got, const std::vector<common::EdgeSegment>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "segment " << i);
        EXPECT_EQ(got[i].minx, want[i].minx);
        EXPECT_EQ(got[i].miny, want[i].miny);
        EXPECT_EQ(got[i].maxx, want[i].maxx);
        EXPECT_EQ(got[i].maxy, want[i].maxy);
        EXPECT_EQ(got[i].cx, want[i].cx);
        EXPECT_EQ(got[i].cy, want[i].cy);
    }
}

TEST(LocatorLabellingPages, MatchesThePixelwiseLabellingOnRenderedPages) {
    const fixtures::Degradation scan{.seed = 12, .noise_sigma = 5, .blur_sigma = 0.7, .rotate_deg = 0.3};
    auto card = fixtures::blank_page(fixtures::PageSize::Card, 200);
    fixtures::draw_symbol(card, fixtures::encode_pdf417({fixtures::licence_data(150, 6), 3, 5}), {.module_px = 2});
    fixtures::degrade(card, scan);
    auto label = fixtures::blank_page(fixtures::PageSize::Label, 200);
    fixtures::draw_symbol(label, fixtures::encode_linear(fixtures::Linear::Ean13, "400638133393"), {.module_px = 2});
    fixtures::degrade(label, scan);
    struct Case {
        const char* name;
        const fixtures::GreyPage* page;
        common::LocatorConfig config;
    };
    // clang-format off
    const Case cases[] = {
        {"PDF417 card", &card, common::pdf417_locator_config(common::pdf417_locator_parameters(7874), 0)},
        {"EAN-13 label", &label, common::barcode_locator_config(7874, 7874, 9, 10, 0)},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = locator_test::grey8(*c.page);
        std::vector<std::uint8_t> map(static_cast<std::size_t>(image->height) * image->width);
        common::EdgeHistogram histogram;
        ASSERT_GE(common::build_edge_map(c.config, *image, map.data(), histogram), 0);
        const int threshold = c.config.threshold == common::EdgeThreshold::kOtsu
                                  ? common::otsu_threshold(histogram)
                                  : common::max_entropy_threshold(histogram);
        const auto got = common::label_edges(map.data(), image->height, image->width, threshold);
        EXPECT_GT(got.size(), 20u);
        expect_same_segments(got, locator_literal::labelling(map, image->height, image->width, threshold));
    }
}

TEST(LocatorLabellingPages, MatchesThePixelwiseLabellingOnSparseRandomMaps) {
    std::mt19937 random(31);
    for (const int cols : {63, 64, 65, 127, 128, 129, 200})
        for (const double share : {0.01, 0.05, 0.15}) {
            SCOPED_TRACE(testing::Message() << cols << " columns, share " << share);
            const int rows = 30;
            std::bernoulli_distribution is_edge(share);
            std::vector<std::uint8_t> map(static_cast<std::size_t>(rows) * cols);
            for (auto& v : map) v = is_edge(random) ? 0 : 255;
            expect_same_segments(common::label_edges(map.data(), rows, cols, 0),
                                 locator_literal::labelling(map, rows, cols, 0));
        }
}

TEST(LocatorLabellingPages, ThresholdsOutsideTheByteRange) {
    // Below 0 nothing is an edge pixel; from 255 up every pixel is.
    std::mt19937 random(37);
    const int rows = 12, cols = 150;
    std::vector<std::uint8_t> map(static_cast<std::size_t>(rows) * cols);
    for (auto& v : map) v = static_cast<std::uint8_t>(random() % 256);
    for (const int threshold : {-1, 0, 128, 254, 255, 300}) {
        SCOPED_TRACE(threshold);
        const auto got = common::label_edges(map.data(), rows, cols, threshold);
        expect_same_segments(got, locator_literal::labelling(map, rows, cols, threshold));
        if (threshold < 0) {
            EXPECT_TRUE(got.empty());
        }
        if (threshold >= 255) {
            EXPECT_EQ(got.size(), 1u);
        }
    }
}

}  // namespace
