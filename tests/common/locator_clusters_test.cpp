// From segments to rectangles: the filter, the exchange sort, the
// clustering rules of both users, the density selection and the margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "common/locator/config.h"
#include "common/locator/stages.h"

namespace {

using common::CandidateRectangle;
using common::EdgeSegment;
using common::SegmentCluster;

EdgeSegment segment(int label, int cx, int cy, int width, int height) {
    const int minx = cx - (width - 1) / 2;
    const int miny = cy - (height - 1) / 2;
    EdgeSegment s{label, 0, 0, minx, miny, minx + width - 1, miny + height - 1};
    s.cx = (s.minx + s.maxx) / 2;
    s.cy = (s.miny + s.maxy) / 2;
    return s;
}

// 200 dpi: T = 7 for both users; barcode G = 2, J = 50.
const auto kPdf417 = common::pdf417_locator_config(common::pdf417_locator_parameters(7874), 2000);
const auto kBarcode = common::barcode_locator_config(7874, 7874, 9, 10, 2000);

TEST(LocatorSegments, FilterKeepsUprightStrokesOfTheRightHeight) {
    struct Case {
        int width, height;
        bool kept;
    };
    // clang-format off
    const Case cases[] = {
        {1, 9, false},    // below A = 10
        {1, 10, true},    // A itself
        {1, 100, true},   // B itself
        {1, 101, false},  // above B
        {15, 26, true},   // atan(0.577) = 0.5233
        {11, 19, false},  // atan(0.579) = 0.5248
        {16, 26, false},
        {4, 7, false},    // slim enough but too short
    };
    // clang-format on
    std::vector<EdgeSegment> segments;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        segments.push_back(segment(i + 1, 100 - i, 50, cases[i].width, cases[i].height));
    common::filter_segments(segments, 10, 100);
    std::vector<int> want;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        if (cases[i].kept) want.push_back(i + 1);
    std::vector<int> got;
    for (const auto& s : segments) got.push_back(s.label);
    EXPECT_EQ(got, want);
}

TEST(LocatorSegments, ExchangeSortOrdersEqualCentresItsOwnWay) {
    // cx 3 (a), 1, 3 (b), 2, 3 (c): the swaps leave the equal centres as b, a, c.
    std::vector<EdgeSegment> segments = {segment(1, 3, 0, 1, 1), segment(2, 1, 0, 1, 1), segment(3, 3, 0, 1, 1),
                                         segment(4, 2, 0, 1, 1), segment(5, 3, 0, 1, 1)};
    common::sort_segments(segments);
    std::vector<int> got;
    for (const auto& s : segments) got.push_back(s.label);
    EXPECT_EQ(got, (std::vector<int>{2, 4, 3, 1, 5}));
}

TEST(LocatorSegments, ManySegmentsStillEndUpSorted) {
    std::vector<EdgeSegment> segments;
    for (int i = 0; i < 3 * static_cast<int>(common::kExactExchangeSortLimit); ++i)
        segments.push_back(segment(i + 1, (i * 7919) % 5003, 0, 1, 1));
    common::sort_segments(segments);
    for (std::size_t i = 1; i < segments.size(); ++i) ASSERT_LE(segments[i - 1].cx, segments[i].cx);
}

TEST(LocatorClusters, JoinRulesForCentreRowAndHeight) {
    // A first segment at cy 100, height 51; does a second one join it?
    struct Case {
        int cy, height;
        bool joins;
    };
    // clang-format off
    const Case cases[] = {
        {99, 51, true},    // d = |99 - 100 + 1| = 0
        {105, 51, true},   // d = 6
        {106, 51, false},  // d = 7 = T
        {93, 51, true},    // d = 6
        {92, 51, false},   // d = 7
        {100, 58, true},   // height within T, inclusive
        {100, 59, false},
        {100, 44, true},
        {100, 43, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cy " << c.cy << " height " << c.height);
        const std::vector<EdgeSegment> segments = {segment(1, 10, 100, 1, 51), segment(2, 20, c.cy, 1, c.height)};
        for (const auto* config : {&kPdf417, &kBarcode}) {
            const auto clusters = common::cluster_segments(*config, segments, 2000);
            ASSERT_EQ(clusters.size(), c.joins ? 1u : 2u);
            if (c.joins) {
                EXPECT_EQ(clusters[0].count, 2);
                EXPECT_EQ(clusters[0].last.label, 2);
                EXPECT_EQ(clusters[0].reference_height, 51);
            }
        }
    }
}

TEST(LocatorClusters, NearestCentreRowWinsAndEarliestOnTies) {
    // Cluster 0 ends at cy 100 (height 50), cluster 1 at cy 104 (height 60).
    const auto a = segment(1, 10, 100, 1, 51);
    const auto b = segment(2, 12, 104, 1, 61);
    struct Case {
        int cy;
        int cluster;
    };
    const Case cases[] = {{102, 1}, {101, 0}, {99, 0}};  // d = 3 / 1; 2 / 2 (tie); 0 / 4
    for (const auto& c : cases) {
        const auto clusters = common::cluster_segments(kPdf417, {a, b, segment(3, 20, c.cy, 1, 55)}, 2000);
        ASSERT_EQ(clusters.size(), 2u);
        EXPECT_EQ(clusters[c.cluster].count, 2) << "cy " << c.cy;
        EXPECT_EQ(clusters[c.cluster].last.label, 3);
    }
}

TEST(LocatorClusters, ReferenceHeightIsTheFirstSegments) {
    const auto clusters = common::cluster_segments(
        kPdf417, {segment(1, 10, 100, 1, 51), segment(2, 20, 100, 1, 57), segment(3, 30, 100, 1, 63)}, 2000);
    ASSERT_EQ(clusters.size(), 2u);  // 63 is within 7 of 57 but not of 51
    EXPECT_EQ(clusters[0].count, 2);
    EXPECT_EQ(clusters[1].reference_height, 63);
}

TEST(LocatorClusters, BarcodeHalfGapAndJoinDistance) {
    struct Case {
        const char* name;
        std::vector<int> centres;
        int half_gap, join_distance, count;
    };
    // clang-format off
    const Case cases[] = {
        {"centres 20 apart: half gap 10, join distance max(50, 150)", {100, 120}, 10, 150, 2},
        {"a third centre 149 to the right joins", {100, 120, 269}, 10, 150, 3},
        {"one 150 to the right does not (150 + 1 > 150)", {100, 120, 270}, 10, 150, 2},
        {"close centres floor at G = 2 and J = 50", {100, 102}, 2, 50, 2},
        {"then a gap of 50 is too far", {100, 102, 152}, 2, 50, 2},
        {"the half gap only shrinks, and the join distance with it", {100, 120, 124, 160, 211}, 2, 50, 4},
        {"a lone segment keeps the page width", {100}, 2000, 2000, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EdgeSegment> segments;
        for (std::size_t i = 0; i < c.centres.size(); ++i)
            segments.push_back(segment(static_cast<int>(i) + 1, c.centres[i], 100, 1, 60));
        const auto clusters = common::cluster_segments(kBarcode, segments, 2000);
        ASSERT_FALSE(clusters.empty());
        EXPECT_EQ(clusters[0].half_gap, c.half_gap);
        EXPECT_EQ(clusters[0].join_distance, c.join_distance);
        EXPECT_EQ(clusters[0].count, c.count);
        // The PDF417 user has no horizontal limit: everything joins.
        EXPECT_EQ(common::cluster_segments(kPdf417, segments, 2000).size(), 1u);
    }
}

SegmentCluster cluster_of(int count, int minx, int maxx, int miny = 0, int maxy = 99, int half_gap = 2) {
    SegmentCluster c{};
    c.count = count;
    c.minx = minx;
    c.maxx = maxx;
    c.miny = miny;
    c.maxy = maxy;
    c.half_gap = half_gap;
    c.last.label = count * 1000 + minx;
    return c;
}

TEST(LocatorClusters, MinimumSegmentsByBarcodeType) {
    for (const auto& [type, kept] :
         {std::pair{53, false}, std::pair{52, true}, std::pair{51, false}, std::pair{50, true}}) {
        std::vector<SegmentCluster> clusters = {cluster_of(11, 0, 99)};
        common::select_clusters(clusters, common::barcode_min_segments(type), 10);
        EXPECT_EQ(clusters.size(), kept ? 1u : 0u) << type;
    }
}

TEST(LocatorClusters, DensestFirstAndAtMostTheMaximum) {
    std::vector<SegmentCluster> clusters;
    for (int i = 0; i < 12; ++i) clusters.push_back(cluster_of(9 + i, 0, 99));  // densities 0.09 .. 0.20
    clusters.push_back(cluster_of(8, 0, 9));                                    // dense but too few
    common::select_clusters(clusters, 9, 10);
    ASSERT_EQ(clusters.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(clusters[i].count, 20 - i);

    std::vector<SegmentCluster> none = {cluster_of(20, 0, 9)};
    common::select_clusters(none, 9, 0);
    EXPECT_TRUE(none.empty());
}

TEST(LocatorRectangles, MarginsAndClipping) {
    struct Case {
        const char* name;
        const common::LocatorConfig* config;
        SegmentCluster cluster;
        CandidateRectangle want;
    };
    // clang-format off
    const Case cases[] = {
        {"4 % of each side", &kPdf417, cluster_of(9, 100, 199, 300, 350), {96, 298, 203, 352}},
        {"clipped at 0", &kPdf417, cluster_of(9, 1, 100, 0, 99), {0, 0, 104, 103}},
        {"clipped at the last row and column", &kPdf417, cluster_of(9, 900, 999, 400, 499), {896, 396, 999, 499}},
        {"10 and 11 half gaps, no vertical margin", &kBarcode, cluster_of(9, 100, 199, 300, 350, 3),
         {70, 300, 232, 350}},
        {"a box 5 pixels from the left edge with half gap 2", &kBarcode, cluster_of(9, 5, 100, 0, 499, 2),
         {0, 0, 122, 499}},
        {"clipped on the right", &kBarcode, cluster_of(9, 900, 990, 10, 20, 3), {870, 10, 999, 20}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = common::cluster_rectangle(*c.config, c.cluster, 500, 1000);
        EXPECT_EQ(r.x0, c.want.x0);
        EXPECT_EQ(r.y0, c.want.y0);
        EXPECT_EQ(r.x1, c.want.x1);
        EXPECT_EQ(r.y1, c.want.y1);
    }
}

TEST(LocatorRectangles, HighestLowerEdgeFirst) {
    std::vector<CandidateRectangle> rectangles = {{1, 10, 0, 0}, {2, 50, 0, 0}, {3, 30, 0, 0}, {4, 50, 0, 0}};
    common::sort_rectangles(rectangles);
    std::vector<int> order;
    for (const auto& r : rectangles) order.push_back(r.x0);
    EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 1}));
}

}  // namespace

namespace {

// Clustering the plain way: every cluster made so far is a candidate.
std::vector<SegmentCluster> reference_clusters(const common::LocatorConfig& config,
                                               const std::vector<EdgeSegment>& segments, int page_cols) {
    std::vector<SegmentCluster> clusters;
    for (const auto& c : segments) {
        int best = -1;
        long best_d = 0;
        for (int k = 0; k < static_cast<int>(clusters.size()); ++k) {
            const auto& cl = clusters[k];
            const long d = std::labs(static_cast<long>(c.cy) - cl.last.cy + 1);
            if (d >= config.tolerance ||
                std::labs(static_cast<long>(c.height()) - cl.reference_height) > config.tolerance)
                continue;
            if (config.spacing == common::ClusterSpacing::kHalfGapWithGapMargins &&
                c.cx - cl.last.cx + 1 > cl.join_distance)
                continue;
            if (best < 0 || d < best_d) {
                best = k;
                best_d = d;
            }
        }
        if (best < 0) {
            clusters.push_back({page_cols, page_cols, c.height(), c, 1, c.minx, c.miny, c.maxx, c.maxy});
            continue;
        }
        auto& cl = clusters[best];
        cl.count++;
        cl.minx = std::min(cl.minx, c.minx);
        cl.miny = std::min(cl.miny, c.miny);
        cl.maxx = std::max(cl.maxx, c.maxx);
        cl.maxy = std::max(cl.maxy, c.maxy);
        if (config.spacing == common::ClusterSpacing::kHalfGapWithGapMargins) {
            cl.half_gap = std::min(cl.half_gap, std::max(config.min_half_gap, (c.cx - cl.last.cx) / 2));
            const int reach = static_cast<int>(static_cast<float>(cl.half_gap) * 10.0f * 1.5f + 0.5f);
            cl.join_distance = std::min(cl.join_distance, std::max(config.min_join_distance, reach));
        }
        cl.last = c;
    }
    return clusters;
}

TEST(LocatorClusters, MatchesThePlainSearchOnRandomSegments) {
    std::mt19937 random(11);
    for (const auto* config : {&kPdf417, &kBarcode})
        for (int trial = 0; trial < 30; ++trial) {
            std::vector<EdgeSegment> segments;
            const int n = 20 + static_cast<int>(random() % 200);
            for (int i = 0; i < n; ++i)
                segments.push_back(segment(i + 1, static_cast<int>(random() % 1500),
                                           40 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 3),
                                           40 + static_cast<int>(random() % 30)));
            common::sort_segments(segments);
            const auto got = common::cluster_segments(*config, segments, 2000);
            const auto want = reference_clusters(*config, segments, 2000);
            ASSERT_EQ(got.size(), want.size()) << "trial " << trial;
            for (std::size_t k = 0; k < got.size(); ++k) {
                EXPECT_EQ(got[k].count, want[k].count);
                EXPECT_EQ(got[k].last.label, want[k].last.label);
                EXPECT_EQ(got[k].minx, want[k].minx);
                EXPECT_EQ(got[k].maxy, want[k].maxy);
                EXPECT_EQ(got[k].half_gap, want[k].half_gap);
                EXPECT_EQ(got[k].join_distance, want[k].join_distance);
            }
        }
}

}  // namespace
