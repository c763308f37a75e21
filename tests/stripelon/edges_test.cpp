// Edge finding, band trimming and the measuring services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edge_rows.h"
#include "reference/scan_image.h"
#include "scan/measure.h"

namespace {

using stripelon::EdgeTable;
using stripelon::ScanImage;

struct Tables {
    std::unique_ptr<ScanImage> scan = std::make_unique<ScanImage>();
    std::unique_ptr<EdgeTable> edges = std::make_unique<EdgeTable>();
};

// Rows of cells written as '1' (light) and '0' (dark).
void fill(ScanImage& scan, const std::vector<std::string>& rows) {
    scan.rows = static_cast<int>(rows.size());
    scan.cols = static_cast<int>(rows[0].size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) scan.cells[r][c] = rows[r][c] == '1';
}

// A row with exactly k edges: light, then k alternating runs of two cells.
std::string row_with_edges(int k, int cols) {
    std::string s = "11";
    for (int i = 0; i < k; ++i) s += i % 2 == 0 ? "00" : "11";
    s.resize(static_cast<std::size_t>(cols), k % 2 == 0 ? '1' : '0');
    return s;
}

TEST(FindEdges, EdgesAlternateAndDarkLeadIsIgnored) {
    const struct {
        const char* row;
        std::vector<int> edges;
    } cases[] = {
        {"1100111000111", {1, 3, 6, 9}},
        {"0001100111", {4, 6}},  // the leading dark run makes no edge
        {"0000000000", {}},
        {"1111111111", {}},
        {"1110011000", {2, 4, 6}},  // a bar into the last pixel: odd count
        {"1010101010", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& k : cases) {
        Tables t;
        fill(*t.scan, {k.row});
        ASSERT_EQ(stripelon::find_edges(*t.scan, t.scan->cols, 1, *t.edges), 0);
        ASSERT_EQ(t.edges->count(0), static_cast<int>(k.edges.size())) << k.row;
        for (std::size_t i = 0; i < k.edges.size(); ++i) EXPECT_EQ(t.edges->edge(0, i), k.edges[i]) << k.row;
    }
}

// The rule cell by cell, as a reference for the word-wise search.
std::vector<int> reference_edges(const std::uint8_t* cells, int width) {
    std::vector<int> edges;
    for (int c = 0; c + 1 < width; ++c) {
        const bool even = edges.size() % 2 == 0;
        if ((even && cells[c] == 1 && cells[c + 1] == 0) || (!even && cells[c] == 0 && cells[c + 1] == 1))
            edges.push_back(c);
    }
    return edges;
}

TEST(FindEdges, LongRowsMatchTheCellByCellRule) {
    // Rows of every length class: below, at and above the 16-cell steps,
    // runs from single cells to long ones, starting light or dark.
    Tables t;
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const int widths[] = {2, 15, 16, 17, 18, 33, 64, 255, 1000, 2047, 2048};
    t.scan->rows = 1;
    for (int width : widths) {
        for (int trial = 0; trial < 20; ++trial) {
            t.scan->cols = width;
            int c = 0;
            std::uint8_t value = static_cast<std::uint8_t>(next() & 1);
            const int longest = 1 + trial % 7 * 5;
            while (c < width) {
                const int run = 1 + static_cast<int>(next() % longest);
                for (int k = 0; k < run && c < width; ++k) t.scan->cells[0][c++] = value;
                value ^= 1;
            }
            ASSERT_EQ(stripelon::find_edges(*t.scan, width, 1, *t.edges), 0);
            const auto expected = reference_edges(t.scan->cells[0], width);
            ASSERT_EQ(t.edges->count(0), static_cast<int>(expected.size())) << width << " " << trial;
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(t.edges->edge(0, static_cast<int>(i)), expected[i]) << width << " " << trial;
        }
    }
}

TEST(FindEdges, KeepsTheBandOfRowsWithAtLeastHalfTheMostEdges) {
    const struct {
        std::vector<int> counts;
        std::vector<int> retained;
    } cases[] = {
        {{5, 2, 9, 3, 8}, {5, 2, 9, 3, 8}},  // max 9, half 4: rows 0..4
        {{2, 9, 9, 1}, {9, 9}},              // rows 1 and 2 move to 0 and 1
        {{0, 0, 0}, {0, 0, 0}},              // all light: max 0, every row kept
        {{1, 6, 2, 7, 1, 1}, {6, 2, 7}},
        {{8}, {8}},
    };
    for (const auto& k : cases) {
        Tables t;
        std::vector<std::string> rows;
        for (int n : k.counts) rows.push_back(row_with_edges(n, 24));
        fill(*t.scan, rows);
        ASSERT_EQ(stripelon::find_edges(*t.scan, 24, static_cast<int>(rows.size()), *t.edges), 0);
        ASSERT_EQ(t.edges->retained_rows, static_cast<int>(k.retained.size()));
        for (std::size_t r = 0; r < k.retained.size(); ++r) {
            EXPECT_EQ(t.edges->count(static_cast<int>(r)), k.retained[r]);
            if (k.retained[r] > 0) {
                EXPECT_EQ(t.edges->edge(static_cast<int>(r), 0), 1);
            }
        }
        EXPECT_EQ(t.edges->count(static_cast<int>(k.retained.size())), 0);
    }
}

TEST(FindEdges, AllDarkRegionRetainsEveryRowWithoutEdges) {
    Tables t;
    fill(*t.scan, {"000000", "000000"});
    ASSERT_EQ(stripelon::find_edges(*t.scan, 6, 2, *t.edges), 0);
    EXPECT_EQ(t.edges->retained_rows, 2);
    EXPECT_EQ(t.edges->count(0) + t.edges->count(1), 0);
}

TEST(FindEdges, RefusesSizesOutsideTheScanImage) {
    Tables t;
    fill(*t.scan, {"1100"});
    EXPECT_EQ(stripelon::find_edges(*t.scan, 0, 1, *t.edges), -2);
    EXPECT_EQ(stripelon::find_edges(*t.scan, 4, 0, *t.edges), -2);
    EXPECT_EQ(stripelon::find_edges(*t.scan, 5, 1, *t.edges), -2);
    EXPECT_EQ(stripelon::find_edges(*t.scan, 4, 2, *t.edges), -2);
}

TEST(BuildScanImage, ThresholdOnRawValuesAndMirroredReading) {
    // An 8-bit slice of one row: 10 200 60 61.
    fixtures::GreyPage page;
    page.width = 4;
    page.height = 1;
    page.pixels = {10, 200, 60, 61};
    page.dpi = 200;
    const auto dib = fixtures::to_dib(page, 8);
    auto scan = std::make_unique<ScanImage>();
    ASSERT_TRUE(stripelon::build_scan_image(dib.get(), stripelon::Direction::LeftToRight, 60, *scan));
    EXPECT_EQ(std::string(scan->cells[0], scan->cells[0] + 4), std::string("\0\1\0\1", 4));
    ASSERT_TRUE(stripelon::build_scan_image(dib.get(), stripelon::Direction::RightToLeft, 60, *scan));
    EXPECT_EQ(std::string(scan->cells[0], scan->cells[0] + 4), std::string("\1\0\1\0", 4));
    const auto grey24 = fixtures::to_dib(page, 24);
    EXPECT_FALSE(stripelon::build_scan_image(grey24.get(), stripelon::Direction::LeftToRight, 60, *scan));
}

TEST(EstimateModule, AveragesTheFirstElementsOfUsableRows) {
    // Row 0: widths 2 4 6 (sum 12); row 1: 4 4 4 4 (sum 12 over the first 3);
    // row 2 has exactly 3 edges and is not usable.
    auto table = stripelon_test::table_from_rows({{2, 4, 6}, {4, 4, 4, 4}, {5, 5}});
    const auto m = stripelon::estimate_module(*table, 3, 0.5f);
    EXPECT_EQ(m.usable_rows, 2);
    EXPECT_FLOAT_EQ(m.value, 6.0f);
    auto only_short = stripelon_test::table_from_rows({{3, 3}});
    EXPECT_EQ(stripelon::estimate_module(*only_short, 3, 1.0f).usable_rows, 0);  // exactly 3 edges
    EXPECT_EQ(stripelon::estimate_module(*only_short, 2, 1.0f).usable_rows, 1);
}

TEST(QuantizeWidths, RoundsUpOnlyAboveTheHalf) {
    const struct {
        int width;
        float module;
        int modules;
    } cases[] = {
        {3, 2.0f, 1},      // 1.5: an exact half rounds down
        {251, 100.0f, 3},  // 2.51
        {15, 2.0f, 7},     // 7.5
        {751, 100.0f, 8},  // 7.51
        {1, 4.0f, 1},      // below half a module still counts as one
        {0, 4.0f, 1},     {8, 4.0f, 2},
    };
    for (const auto& k : cases) {
        auto table = stripelon_test::table_from_rows({{k.width}});
        int q = 0;
        stripelon::quantize_widths(*table, 1, 0, 0, 0.5f, k.module, &q);
        EXPECT_EQ(q, k.modules) << k.width << " / " << k.module;
    }
}

TEST(MatchWidths, FirstEntryOverTheUsedCount) {
    const stripelon::PatternTable table = {2, {{1, 2, 9}, {1, 3}, {1, 2, 0}, {4, 4}}};
    const int a[] = {1, 2, 7};
    const int b[] = {4, 4};
    const int c[] = {2, 1};
    const int zeros[] = {0, 0};
    EXPECT_EQ(stripelon::match_widths(table, a), 0);
    EXPECT_EQ(stripelon::match_widths(table, b), 3);
    EXPECT_EQ(stripelon::match_widths(table, c), -1);
    EXPECT_EQ(stripelon::match_widths(table, zeros), 4);  // unused entries are zeros
}

}  // namespace
