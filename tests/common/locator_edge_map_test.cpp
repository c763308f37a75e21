// The thinned edge map and the two thresholds of its histogram.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/locator/config.h"
#include "common/locator/stages.h"
#include "locator_literal.h"
#include "locator_test_pages.h"

namespace {

using common::EdgeHistogram;
using common::LocatorConfig;

const LocatorConfig kPdf417 = common::pdf417_locator_config(common::pdf417_locator_parameters(11811), 3);
const LocatorConfig kBarcode = common::barcode_locator_config(11811, 11811, 9, 10, 3);

// A page of three rows; the middle one (the only interior row) is `middle`,
// the outer rows are `outer` (the middle row again when empty).
locator_test::ImagePtr three_rows(const std::vector<int>& middle, int levels, std::vector<int> outer = {}) {
    if (outer.empty()) outer = middle;
    const int cols = static_cast<int>(middle.size());
    locator_test::ImagePtr image(common::new_grey_image(levels, 3, cols));
    for (int x = 0; x < cols; ++x) {
        image->pixels[x] = static_cast<std::uint8_t>(outer[x]);
        image->pixels[cols + x] = static_cast<std::uint8_t>(middle[x]);
        image->pixels[2 * cols + x] = static_cast<std::uint8_t>(outer[x]);
    }
    return image;
}

TEST(LocatorEdgeMap, InteriorRowByUserAndPage) {
    struct Case {
        const char* name;
        const LocatorConfig* config;
        int levels;
        std::vector<int> middle;
        std::vector<int> outer;
        std::vector<int> want;  // the middle row of the thinned map
    };
    const std::vector<int> ramp = {0, 20, 40, 60, 80, 100, 120, 140};
    // clang-format off
    const Case cases[] = {
        {"rising step marks both pixels beside it", &kPdf417, 256,
         {10, 10, 10, 110, 110, 110, 110, 110}, {}, {255, 255, 155, 155, 255, 255, 255, 255}},
        {"the barcode reader ignores a rising step", &kBarcode, 256,
         {10, 10, 10, 110, 110, 110, 110, 110}, {}, {255, 255, 255, 255, 255, 255, 255, 255}},
        {"the barcode reader marks a falling step", &kBarcode, 256,
         {110, 110, 110, 10, 10, 10, 10, 10}, {}, {255, 255, 155, 155, 255, 255, 255, 255}},
        {"thinning compares unthinned neighbours, so it does not cascade", &kPdf417, 256,
         {0, 0, 100, 150, 170, 180, 180, 180, 180}, {}, {255, 255, 105, 255, 255, 255, 255, 255, 255}},
        {"first and last interior columns lose to the border records", &kPdf417, 256,
         ramp, {}, {255, 255, 215, 215, 215, 215, 255, 255}},
        {"a half-level response is truncated for PDF417", &kPdf417, 256,
         {100, 100, 100, 97, 97, 97}, {100, 100, 100, 100, 100, 100}, {255, 255, 254, 254, 255, 255}},
        {"and rounded half up for barcodes", &kBarcode, 256,
         {100, 100, 100, 97, 97, 97}, {100, 100, 100, 100, 100, 100}, {255, 255, 253, 253, 255, 255}},
        {"16 levels: maxval is the top value", &kBarcode, 16,
         {15, 15, 15, 0, 0, 0}, {}, {15, 15, 0, 0, 15, 15}},
        {"16 levels: a response beyond maxval stops at 0", &kBarcode, 16,
         {200, 200, 200, 0, 0, 0}, {}, {15, 15, 0, 0, 15, 15}},
        {"2 levels: a one-pixel light-to-dark step, no thinning", &kBarcode, 2,
         {1, 1, 1, 0, 0, 1, 1, 0}, {}, {1, 1, 0, 1, 1, 1, 0, 1}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = three_rows(c.middle, c.levels, c.outer);
        const int cols = page->width;
        std::vector<std::uint8_t> map(3 * static_cast<std::size_t>(cols), 77);
        EdgeHistogram histogram;
        const int top = common::build_edge_map(*c.config, *page, map.data(), histogram);
        ASSERT_EQ(top, c.config->use_page_maxval ? c.levels - 1 : 255);
        for (int x = 0; x < cols; ++x) {
            EXPECT_EQ(map[x], top) << "bottom row, x " << x;
            EXPECT_EQ(map[2 * cols + x], top) << "top row, x " << x;
            EXPECT_EQ(map[cols + x], c.want[x]) << "x " << x;
        }
        EXPECT_EQ(histogram.pixels, 3 * cols);
        std::int64_t at_top = 0;
        for (std::uint8_t v : map) at_top += v == top;
        EXPECT_EQ(histogram.counts[top], at_top);
        EXPECT_EQ(histogram.highest, top);
    }
}

TEST(LocatorEdgeMap, RefusesAMaxvalOutsideOneByte) {
    for (int maxval : {0, -1, 256, 1000}) {
        auto page = three_rows({1, 1, 0, 0}, 16);
        page->maxval = maxval;
        std::vector<std::uint8_t> map(12);
        EdgeHistogram histogram;
        EXPECT_EQ(common::build_edge_map(kBarcode, *page, map.data(), histogram), -1) << maxval;
        common::CandidateRectangle out[10];
        EXPECT_EQ(common::locate_with_config(kBarcode, *page, out, 10), 0);
    }
}

EdgeHistogram histogram_of(const std::vector<std::pair<int, std::int64_t>>& levels) {
    EdgeHistogram histogram;
    for (const auto& [level, count] : levels) histogram.counts[level] = count;
    common::finish_histogram(histogram);
    return histogram;
}

TEST(LocatorThresholds, KnownHistograms) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::int64_t>> levels;
        int max_entropy;
        int otsu;
    };
    // clang-format off
    const Case cases[] = {
        {"one level is its own threshold", {{255, 1000}}, 255, 255},
        {"two flat groups split between them; equal splits keep the lowest (entropy) or highest (Otsu)",
         {{10, 1000}, {11, 1000}, {12, 1000}, {13, 1000}, {200, 5000}, {201, 5000}, {202, 5000}, {203, 5000}},
         13, 200},
        {"three spikes: entropy splits 0 and 100 from 255 (0.69 against 0.64 for all, 0.35 at 0)",
         {{0, 10}, {100, 10}, {255, 80}}, 100, 255},
        {"three spikes: the whole histogram has the most entropy (1.04 against 0.69)",
         {{0, 25}, {1, 25}, {255, 50}}, 255, 255},
        {"Otsu splits off the dark spike when it is heavy", {{0, 40}, {200, 30}, {255, 30}}, 255, 200},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto histogram = histogram_of(c.levels);
        EXPECT_EQ(common::max_entropy_threshold(histogram), c.max_entropy);
        EXPECT_EQ(common::otsu_threshold(histogram), c.otsu);
    }
}

TEST(LocatorThresholds, AlwaysAnOccupiedLevel) {
    // Between two occupied levels every candidate scores the same, so the
    // tie rules must land on an occupied level.
    std::mt19937 random(7);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<std::pair<int, std::int64_t>> levels;
        for (int i = 0; i < 6; ++i) levels.push_back({static_cast<int>(random() % 256), 1 + random() % 5000});
        const auto histogram = histogram_of(levels);
        for (int t : {common::max_entropy_threshold(histogram), common::otsu_threshold(histogram)}) {
            EXPECT_GT(histogram.counts[t], 0) << "trial " << trial << " threshold " << t;
        }
    }
}

TEST(LocatorThresholds, EmptyHistogramGivesItsHighestLevel) {
    const EdgeHistogram empty;
    EXPECT_EQ(common::max_entropy_threshold(empty), 0);
    EXPECT_EQ(common::otsu_threshold(empty), 0);
}

}  // namespace

namespace {

TEST(LocatorEdgeMap, MatchesTheFloatRecordsOnRandomPages) {
    struct Case {
        const char* name;
        const LocatorConfig* config;
        int levels;
    };
    const Case cases[] = {{"PDF417, 8 bits", &kPdf417, 256},
                          {"barcode, 8 bits", &kBarcode, 256},
                          {"barcode, 16 levels", &kBarcode, 16},
                          {"barcode, 2 levels", &kBarcode, 2},
                          {"PDF417 on a 2-level page", &kPdf417, 2}};
    std::mt19937 random(5);
    for (const auto& c : cases)
        for (const auto& [rows, cols] : {std::pair{3, 3}, std::pair{5, 17}, std::pair{31, 40}, std::pair{12, 65}}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << rows << "x" << cols);
            locator_test::ImagePtr page(common::new_grey_image(c.levels, rows, cols));
            for (int i = 0; i < rows * cols; ++i) {
                // Mostly smooth with some steps, so that thinning has work.
                const int base = (i % cols) / 4 % 2 == 0 ? 0 : c.levels - 1;
                page->pixels[i] = static_cast<std::uint8_t>(random() % 3 == 0 ? random() % c.levels : base);
            }
            std::vector<std::uint8_t> map(static_cast<std::size_t>(rows) * cols);
            EdgeHistogram histogram;
            ASSERT_GE(common::build_edge_map(*c.config, *page, map.data(), histogram), 0);
            EXPECT_EQ(map, locator_literal::edge_map(*c.config, *page).map);
        }
}

}  // namespace
