// Labelling of edge pixels: checked against a pixel-by-pixel labelling with
// an equivalence table, the textbook way the groups and their order are
// defined, on random maps and on small hand-drawn ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "common/locator/stages.h"

namespace {

using common::EdgeSegment;

// Pixel-wise two-pass labelling: label per pixel from the up-left, up,
// up-right and left neighbours, equivalences merged through a table whose
// entries always point to a smaller label, then one box per root label.
std::vector<EdgeSegment> reference_labelling(const std::vector<std::uint8_t>& map, int rows, int cols, int threshold) {
    auto edge = [&](int y, int x) { return map[static_cast<std::size_t>(y) * cols + x] <= threshold; };
    std::vector<int> label(static_cast<std::size_t>(rows) * cols, 0);
    std::vector<int> table(1, 0);  // table[0] unused
    auto at = [&](int y, int x) -> int& { return label[static_cast<std::size_t>(y) * cols + x]; };
    for (int y = 1; y < rows - 1; ++y)
        for (int x = 1; x < cols - 1; ++x) {
            if (!edge(y, x)) continue;
            bool lonely = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dy != 0 || dx != 0) && edge(y + dy, x + dx)) lonely = false;
            if (lonely) continue;
            const int around[4] = {at(y - 1, x - 1), at(y - 1, x), at(y - 1, x + 1), at(y, x - 1)};
            int d = 0;
            for (int v : around)
                if (v > 0 && (d == 0 || v < d)) d = v;
            if (d == 0) {
                table.push_back(0);
                at(y, x) = static_cast<int>(table.size()) - 1;
                continue;
            }
            at(y, x) = d;
            for (int v : around) {
                if (v <= 0 || v == d) continue;
                int node = v, carried = d;
                while (node != carried) {
                    if (table[node] == 0) {
                        table[node] = carried;
                        break;
                    }
                    const int f = table[node];
                    if (f < carried) {
                        node = carried;
                        carried = f;
                    } else {
                        node = f;
                    }
                }
            }
        }
    auto root = [&](int v) {
        while (table[v] != 0) v = table[v];
        return v;
    };
    const int labels = static_cast<int>(table.size()) - 1;
    std::vector<EdgeSegment> boxes(static_cast<std::size_t>(labels) + 1, EdgeSegment{0, 0, 0, cols, rows, 0, 0});
    std::vector<bool> used(static_cast<std::size_t>(labels) + 1, false);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (at(y, x) <= 0) continue;
            const int r = root(at(y, x));
            auto& b = boxes[r];
            used[r] = true;
            b.minx = std::min(b.minx, x);
            b.maxx = std::max(b.maxx, x);
            b.miny = std::min(b.miny, y);
            b.maxy = std::max(b.maxy, y);
        }
    std::vector<EdgeSegment> out;
    for (int r = 1; r <= labels; ++r)
        if (used[r]) {
            auto b = boxes[r];
            b.cx = (b.minx + b.maxx) / 2;
            b.cy = (b.miny + b.maxy) / 2;
            out.push_back(b);
        }
    return out;
}

void expect_same_groups(const std::vector<EdgeSegment>& got, const std::vector<EdgeSegment>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].minx, want[i].minx);
        EXPECT_EQ(got[i].miny, want[i].miny);
        EXPECT_EQ(got[i].maxx, want[i].maxx);
        EXPECT_EQ(got[i].maxy, want[i].maxy);
        EXPECT_EQ(got[i].cx, want[i].cx);
        EXPECT_EQ(got[i].cy, want[i].cy);
        if (i > 0) {
            EXPECT_LT(got[i - 1].label, got[i].label);
        }
    }
}

TEST(LocatorLabelling, MatchesPixelwiseLabellingOnRandomMaps) {
    struct Case {
        int rows, cols;
        double edge_share;  // chance of an edge pixel
    };
    const Case cases[] = {{3, 3, 0.5}, {4, 7, 0.3}, {17, 23, 0.2}, {40, 31, 0.45}, {64, 64, 0.6}, {9, 120, 0.35}};
    std::mt19937 random(42);
    for (const auto& c : cases)
        for (int trial = 0; trial < 20; ++trial) {
            SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " share " << c.edge_share << " #" << trial);
            std::bernoulli_distribution is_edge(c.edge_share);
            std::vector<std::uint8_t> map(static_cast<std::size_t>(c.rows) * c.cols);
            for (auto& v : map) v = is_edge(random) ? static_cast<std::uint8_t>(random() % 100) : 255;
            const int threshold = 90;
            expect_same_groups(common::label_edges(map.data(), c.rows, c.cols, threshold),
                               reference_labelling(map, c.rows, c.cols, threshold));
        }
}

// Maps drawn as text: '#' is an edge pixel (0), '.' is not (255); the first
// line is row 0.
std::vector<std::uint8_t> drawn(const std::vector<const char*>& lines) {
    std::vector<std::uint8_t> map;
    for (const char* line : lines)
        for (const char* p = line; *p != 0; ++p) map.push_back(*p == '#' ? 0 : 255);
    return map;
}

TEST(LocatorLabelling, HandDrawnGroups) {
    struct Case {
        const char* name;
        std::vector<const char*> lines;
        std::vector<EdgeSegment> want;  // minx, miny, maxx, maxy matter
    };
    // clang-format off
    const Case cases[] = {
        {"an isolated pixel is no group",
         {".....", ".....", "..#..", ".....", "....."},
         {}},
        {"a pixel touching only a border edge pixel is a group of its own",
         {"#....", ".#...", ".....", ".....", "....."},
         {{1, 1, 1, 1, 1, 1, 1}}},
        {"diagonal neighbours join; a U shape merges its two arms",
         {".......", ".#...#.", ".#...#.", "..###..", "......."},
         {{1, 3, 2, 1, 1, 5, 3}}},
        {"groups come in the order of their first pixel, row by row",
         {"........", "......#.", "..#...#.", "..#.....", "........"},
         {{1, 6, 1, 6, 1, 6, 2}, {2, 2, 2, 2, 2, 2, 3}}},
        {"border rows and columns are never labelled",
         {"########", "#......#", "#......#", "########"},
         {}},
        {"a uniform map is one group over the whole interior",
         {"######", "######", "######", "######"},
         {{1, 2, 1, 1, 1, 4, 2}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int rows = static_cast<int>(c.lines.size());
        const int cols = static_cast<int>(std::char_traits<char>::length(c.lines[0]));
        const auto map = drawn(c.lines);
        const auto got = common::label_edges(map.data(), rows, cols, 0);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].minx, c.want[i].minx);
            EXPECT_EQ(got[i].miny, c.want[i].miny);
            EXPECT_EQ(got[i].maxx, c.want[i].maxx);
            EXPECT_EQ(got[i].maxy, c.want[i].maxy);
        }
        expect_same_groups(got, reference_labelling(map, rows, cols, 0));
    }
}

TEST(LocatorLabelling, TooSmallOrMissingMapsGiveNothing) {
    const std::uint8_t zeros[4] = {0, 0, 0, 0};
    EXPECT_TRUE(common::label_edges(zeros, 2, 2, 255).empty());
    EXPECT_TRUE(common::label_edges(zeros, 1, 4, 255).empty());
    EXPECT_TRUE(common::label_edges(nullptr, 10, 10, 255).empty());
}

}  // namespace
