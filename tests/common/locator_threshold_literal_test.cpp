// The maximum-entropy threshold, which skips the empty levels, against the
// term-by-term form over every level, on sparse random histograms (many
// empty levels, some below the 1e-6 share) and on rendered pages.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/locator/config.h"
#include "common/locator/stages.h"
#include "locator_literal.h"
#include "locator_test_pages.h"

namespace {

TEST(LocatorThresholdLiteral, MaxEntropyMatchesEveryLevelForm) {
    std::mt19937 random(41);
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        common::EdgeHistogram histogram;
        const int levels = 2 + static_cast<int>(random() % 40);
        for (int i = 0; i < levels; ++i) {
            // Mostly small counts against one heavy level, as on a thinned map;
            // every fifth trial has a tiny share at some levels.
            const auto level = static_cast<std::size_t>(random() % 256);
            histogram.counts[level] += trial % 5 == 0 && i % 3 == 0 ? 1 : 1 + random() % 3000;
        }
        histogram.counts[255] += static_cast<std::int64_t>(random() % 3) * 2000000;
        common::finish_histogram(histogram);
        EXPECT_EQ(common::max_entropy_threshold(histogram), locator_literal::max_entropy_threshold(histogram));
    }
}

TEST(LocatorThresholdLiteral, MaxEntropyMatchesOnRenderedPages) {
    const auto config = common::pdf417_locator_config(common::pdf417_locator_parameters(7874), 0);
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        auto page = fixtures::blank_page(fixtures::PageSize::Card, 200);
        fixtures::draw_symbol(page, fixtures::encode_pdf417({fixtures::licence_data(120, seed), 2, 4}),
                              {.module_px = 2});
        fixtures::degrade(page, {.seed = seed, .noise_sigma = 2.0 + 2 * seed, .blur_sigma = 0.6});
        const auto image = locator_test::grey8(page);
        std::vector<std::uint8_t> map(static_cast<std::size_t>(image->height) * image->width);
        common::EdgeHistogram histogram;
        ASSERT_GE(common::build_edge_map(config, *image, map.data(), histogram), 0);
        EXPECT_EQ(common::max_entropy_threshold(histogram), locator_literal::max_entropy_threshold(histogram));
    }
}

}  // namespace
