// Glyph grids, the correlation search and the judgement of holes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "core/library_state.h"
#include "glyph_table_data.h"
#include "holes/correlation_search.h"
#include "holes/grid_layout.h"
#include "holes/judge_holes.h"
#include "reading/criteria.h"
#include "sievra_test_support.h"

namespace {

using sievra::HoleCandidate;

const sievra::GlyphTemplate& glyph(char c) { return sievra::library().glyph_table[static_cast<unsigned char>(c)]; }

TEST(GlyphTable, EveryEntryMatchesItsDefinition) {
    ASSERT_TRUE(sievra::library().loaded);
    int with_pattern = 0;
    for (int code = 0; code < 256; ++code) {
        const sievra::GlyphTemplate& g = sievra::library().glyph_table[code];
        if (g.width == 0) {
            EXPECT_EQ(g.holes, 0) << code;
            continue;
        }
        const int cells = static_cast<int>(std::string(g.pattern).size());
        if (cells == 0) continue;
        ++with_pattern;
        EXPECT_EQ(cells, g.width * g.height) << code;
    }
    EXPECT_EQ(with_pattern, sievra_glyphs::kGlyphDefinitionCount - 1);  // all but '!'
    EXPECT_EQ(glyph('!').holes, 65535);
    EXPECT_EQ(glyph('Q').holes, 15);
    EXPECT_EQ(glyph('@').height, 6);
    EXPECT_EQ(glyph('I').width, 3);
}

TEST(HoleTemplates, HaveTheirSizesAndLevels) {
    const sievra::WorkingImage* t200 = sievra::library().hole_templates[0];
    const sievra::WorkingImage* t300 = sievra::library().hole_templates[1];
    ASSERT_NE(t200, nullptr);
    ASSERT_NE(t300, nullptr);
    EXPECT_EQ(t200->width(), 4);
    EXPECT_EQ(t300->height(), 5);
    EXPECT_EQ(t200->header.biXPelsPerMeter, 7874);
    EXPECT_EQ(t300->header.biYPelsPerMeter, 11811);
    EXPECT_EQ(t200->read(1, 1), 0);
    EXPECT_EQ(t200->read(0, 1), 255);
    EXPECT_EQ(t300->read(1, 1), 127);
    EXPECT_EQ(t300->read(2, 2), 0);
}

TEST(RequiredHoles, RoundsTheSinglePrecisionShare) {
    // 0.7f is 0.699999988: 15 x 0.7f = 10.4999998 rounds to 10 ("Q"),
    // 16 x 0.7f = 11.2 rounds to 11 ("A"), 5 x 0.7f = 3.49999994 rounds to 3.
    const std::tuple<int, int> cases[] = {{15, 10}, {16, 11}, {5, 3}, {2, 1}, {3, 2}, {0, 0}, {65535, 45874}};
    for (const auto& [holes, need] : cases) EXPECT_EQ(sievra::required_holes(holes, 0.7f), need) << holes;
}

struct Cell {
    int x0, x1, y0, y1;
    bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "[" << c.x0 << ".." << c.x1 << " x " << c.y0 << ".." << c.y1 << "]";
}

std::vector<Cell> grid(char c, int tw, int cw, int ch, int side, float tolerance = 0.35f) {
    HoleCandidate out[64];
    const int n = sievra::grid_candidates(glyph(c), tw, tw, cw, ch, side, tolerance, out, 64);
    std::vector<Cell> cells;
    for (int i = 0; i < n; ++i) cells.push_back({out[i].x0, out[i].x1, out[i].y0, out[i].y1});
    return cells;
}

TEST(GridLayout, ScaleToleranceBoundsIncluded) {
    // 5 x 7 cells of a 5-pixel template: 34 x 47.6 px gives cells of
    // 6.8 px (scale 1.36) -> none; 33.75 px wide (1.35) is still accepted.
    EXPECT_TRUE(grid('A', 5, 34, 35, 0).empty());
    EXPECT_FALSE(grid('A', 5, 27, 35, 0).empty());
    EXPECT_TRUE(grid('A', 5, 16, 35, 0).empty());  // 3.2 px cells: 0.64
    EXPECT_TRUE(grid('!', 5, 25, 35, 0).empty());  // no pattern
    EXPECT_TRUE(grid('a', 5, 25, 35, 0).empty());  // no glyph entry
    HoleCandidate out[64];
    EXPECT_EQ(sievra::grid_candidates(glyph('A'), 4, 4, 20, 28, 0, 0.0f, out, 64),
              16);  // exactly 1.0
    EXPECT_EQ(sievra::grid_candidates(glyph('8'), 4, 4, 20, 28, 0, 0.35f, out, 5), 5) << "capacity";
}

TEST(GridLayout, CellsFromTheBottomWithWideningTowardsEmptyNeighbours) {
    // "-" is 3 x 1: one row, three holes, 12 x 4 px with a 4-px template:
    // no vertical neighbours, no empty horizontal ones -> plain cells.
    EXPECT_EQ(grid('-', 4, 12, 4, 0), (std::vector<Cell>{{0, 3, 0, 3}, {4, 7, 0, 3}, {8, 11, 0, 3}}));
    // "'" is 1 x 2: two holes stacked; the top glyph row is the upper cell.
    EXPECT_EQ(grid('\'', 4, 4, 8, 0), (std::vector<Cell>{{0, 3, 4, 7}, {0, 3, 0, 3}}));
    // "/" 5 x 5 on 20 x 20 px: the top row's hole is column 4 (x 16..19);
    // its left neighbour is empty (x0 - 1) and the cell below is empty
    // (y0 - 1); top row and right column are never widened outwards.
    const std::vector<Cell> slash = grid('/', 4, 20, 20, 0);
    ASSERT_EQ(slash.size(), 5u);
    EXPECT_EQ((std::vector<Cell>{slash[0], slash[2], slash[4]}),
              (std::vector<Cell>{{15, 19, 15, 19}, {7, 12, 7, 12}, {0, 4, 0, 4}}));
}

TEST(GridLayout, FractionalCellsRoundAndTheLastCellTakesTheRest) {
    // 5 cells over 23 px: 4.6 px each -> x0 = 0, 5, 9, 14, 18; last cell to 22.
    const std::vector<Cell> cells = grid('H', 4, 23, 28, 0);
    std::set<int> x0s, x1s;
    for (const Cell& c : cells) {
        x0s.insert(c.x0);
        x1s.insert(c.x1);
    }
    // "H" rows have holes in columns 0 and 4 (and all five in the bar);
    // bar cells are not widened, side cells widen inwards where empty.
    EXPECT_TRUE(x0s.count(0) && x0s.count(5) && x0s.count(9) && x0s.count(14) && x0s.count(18));
    EXPECT_TRUE(x1s.count(22));
    EXPECT_TRUE(x1s.count(5)) << "column 0 widened right towards an empty cell (4 + 1)";
}

TEST(GridLayout, TheBackShowsTheGlyphMirrored) {
    // "J" top row is 00111: on the front the holes are columns 2..4, on the
    // back 0..2. Its widening follows the mirrored neighbours, and vertical
    // widening is the same on both sides.
    const std::vector<Cell> front = grid('J', 4, 20, 28, 0);
    const std::vector<Cell> back = grid('J', 4, 20, 28, 1);
    ASSERT_EQ(front.size(), back.size());
    ASSERT_EQ(front.size(), 11u);
    std::vector<Cell> mirrored;
    for (const Cell& c : front) mirrored.push_back({19 - c.x1, 19 - c.x0, c.y0, c.y1});
    auto order = [](const Cell& a, const Cell& b) {
        return std::tie(a.y0, a.x0, a.x1, a.y1) < std::tie(b.y0, b.x0, b.x1, b.y1);
    };
    std::vector<Cell> sorted_back = back;
    std::sort(mirrored.begin(), mirrored.end(), order);
    std::sort(sorted_back.begin(), sorted_back.end(), order);
    EXPECT_EQ(sorted_back, mirrored);
    EXPECT_EQ(front[0].x0, 7) << "column 2 widened left towards empty column 1";
    EXPECT_EQ(back[0].x0, 0);
}

sievra::CorrelationGrid grid_of(int nx, int ny, std::vector<float> values) {
    sievra::CorrelationGrid g;
    if (!g.make_cells(nx, ny) || g.cells().size() != values.size()) return g;
    for (std::size_t i = 0; i < values.size(); ++i) {
        g.cells()[i].correlation = values[i];
        g.cells()[i].x0 = static_cast<int>(i) % nx;
        g.cells()[i].y0 = static_cast<int>(i) / nx;
    }
    return g;
}

std::vector<float> correlations(const sievra::CorrelationGrid& g) {
    std::vector<float> out;
    for (const auto& c : g.cells()) out.push_back(c.correlation);
    return out;
}

TEST(PeakSuppression, InPlaceOnePassInnerPositionsOnly) {
    struct Case {
        const char* name;
        int nx, ny;
        std::vector<float> in, out;
    };
    // clang-format off
    const Case cases[] = {
        {"lone peak survives, lower inner neighbours go", 4, 4,
         {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.5f, 0.1f, 0.1f, 0.5f, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
         {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f, -1, 0.1f, 0.1f, -1, -1, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}},
        {"border positions are never suppressed", 3, 3,
         {0.1f, 0.2f, 0.3f, 0.4f, 0.95f, 0.6f, 0.7f, 0.8f, 0.9f},
         {0.1f, 0.2f, 0.3f, 0.4f, 0.95f, 0.6f, 0.7f, 0.8f, 0.9f}},
        {"equal neighbours keep each other", 4, 3,
         {0, 0, 0, 0, 0, 0.8f, 0.8f, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0.8f, 0.8f, 0, 0, 0, 0, 0}},
        // (1,1)=0.5 is below (2,1)=0.6 -> -1; then (2,1)=0.6 compares with
        // the already suppressed -1 and with 0.55 only: it survives.
        {"earlier suppressions count", 4, 3,
         {0, 0, 0, 0, 0, 0.5f, 0.6f, 0.55f, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, -1, 0.6f, 0.55f, 0, 0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sievra::CorrelationGrid g = grid_of(c.nx, c.ny, c.in);
        sievra::suppress_non_peaks(g);
        EXPECT_EQ(correlations(g), c.out);
    }
}

TEST(CandidateMerging, NeighboursWithinOnePixelKeepTheBetter) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, float>> in;  // x0, y0, correlation
        std::vector<std::tuple<int, int>> kept;
    };
    // clang-format off
    const Case cases[] = {
        {"equal peaks one pixel apart: the first in row order", {{3, 3, 0.8f}, {4, 3, 0.8f}}, {{3, 3}}},
        {"the better one replaces the current", {{3, 3, 0.7f}, {4, 4, 0.9f}}, {{4, 4}}},
        {"two pixels apart both stay", {{3, 3, 0.7f}, {5, 3, 0.9f}}, {{3, 3}, {5, 3}}},
        {"a chain follows the better candidate", {{1, 1, 0.6f}, {2, 1, 0.7f}, {3, 1, 0.8f}}, {{3, 1}}},
        {"non-positive candidates drop out", {{1, 1, 0.0f}, {9, 9, 0.7f}}, {{9, 9}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HoleCandidate> cands;
        for (const auto& [x, y, r] : c.in) {
            HoleCandidate h{};
            h.x0 = x;
            h.y0 = y;
            h.correlation = r;
            cands.push_back(h);
        }
        const int n = sievra::merge_neighbours(cands.data(), static_cast<int>(cands.size()));
        std::vector<std::tuple<int, int>> kept;
        for (int i = 0; i < n; ++i) kept.emplace_back(cands[i].x0, cands[i].y0);
        EXPECT_EQ(kept, c.kept);
    }
}

// A white working image with dark square holes of the given size.
sievra::WorkingImagePtr holes_image(int w, int h, const std::vector<std::pair<int, int>>& corners, int size,
                                    int level = 0) {
    sievra::WorkingImagePtr img(sievra::new_working_image(w, h, 8, 7874));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->write_grey(x, y, 255);
    for (const auto& [cx, cy] : corners)
        for (int y = cy; y < cy + size; ++y)
            for (int x = cx; x < cx + size; ++x) img->write_grey(x, y, level);
    return img;
}

TEST(CorrelationSearch, FindsEachHoleOnce) {
    const auto img = holes_image(24, 12, {{3, 3}, {10, 4}, {18, 6}}, 2);
    const sievra::Criteria k = sievra::select_criteria(0, 8, 0, 1);
    HoleCandidate out[2048];
    const int n = sievra::correlation_candidates(*img, *sievra::library().hole_templates[0], k, 2048, out);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(out[0].x0, 2);  // template's dark centre (1..2) over the hole
    EXPECT_EQ(out[0].y0, 2);
    EXPECT_FLOAT_EQ(out[0].correlation, 1.0f);
    EXPECT_EQ(out[1].x0, 9);
    EXPECT_EQ(out[2].x1, 20);
    EXPECT_EQ(sievra::correlation_candidates(*img, *sievra::library().hole_templates[0], k, 2, out), 2) << "limit";
}

TEST(CorrelationSearch, StatisticsAndFlatWindows) {
    const auto white = holes_image(6, 6, {}, 0);
    sievra::CorrelationGrid g;
    ASSERT_TRUE(sievra::correlate(*white, *sievra::library().hole_templates[0], g));
    EXPECT_EQ(g.nx, 3);
    EXPECT_EQ(g.ny, 3);
    EXPECT_EQ(g.at(0, 0).correlation, 0.0f) << "flat window against a varying template";
    EXPECT_EQ(g.at(0, 0).mean_image, 255.0f);
    EXPECT_EQ(g.at(0, 0).sd_image, 0.0f);
    EXPECT_EQ(g.at(0, 0).mean_template, 191.25f);
    // A flat template against a flat window correlates 1.
    sievra::WorkingImagePtr flat(sievra::new_working_image(2, 2, 8, 7874));
    ASSERT_TRUE(sievra::correlate(*white, *flat, g));
    EXPECT_EQ(g.at(2, 2).correlation, 1.0f);
    // A cut-out smaller than the template in either direction: no windows.
    const auto narrow = holes_image(3, 10, {}, 0);
    const auto low = holes_image(10, 3, {}, 0);
    HoleCandidate out[8];
    const sievra::Criteria k = sievra::select_criteria(0, 8, 0, 1);
    EXPECT_EQ(sievra::correlation_candidates(*narrow, *sievra::library().hole_templates[0], k, 8, out), 0);
    EXPECT_EQ(sievra::correlation_candidates(*low, *sievra::library().hole_templates[0], k, 8, out), 0);
}

TEST(HoleContrast, NeedsBothKindsAndEnoughDifference) {
    auto hole = [](int v, char kind) {
        sievra::HoleRecord h{};
        h.value = v;
        h.kind = static_cast<std::uint8_t>(kind);
        return h;
    };
    struct Case {
        const char* name;
        std::vector<sievra::HoleRecord> holes;
        int light, dark;
        bool passed;
    };
    // clang-format off
    const Case cases[] = {
        {"clear contrast", {hole(80, 'W'), hole(90, 'W'), hole(10, 'B')}, 85, 10, true},
        {"exactly the minimum", {hole(26, 'W'), hole(10, 'B')}, 26, 10, true},
        {"one short", {hole(25, 'W'), hole(10, 'B')}, 25, 10, false},
        {"light holes only", {hole(80, 'W')}, 80, -1, false},
        {"dark holes only", {hole(10, 'B')}, -1, 10, false},
        {"averages truncate", {hole(27, 'W'), hole(26, 'W'), hole(10, 'B'), hole(11, 'B')}, 26, 10, true},
        {"none", {}, -1, -1, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sievra::Contrast r = sievra::hole_contrast(c.holes.data(), static_cast<int>(c.holes.size()), 16);
        EXPECT_EQ(r.light_average, c.light);
        EXPECT_EQ(r.dark_average, c.dark);
        EXPECT_EQ(r.passed, c.passed);
    }
}

TEST(JudgeHoles, HolesOfOneKindOnlyFail) {
    // A 200 dpi "-" (three 2 x 2 holes in a 12 x 4 box at rows 10..13).
    sievra_test::HandDocument doc(0, 40, 30);
    for (int i = 0; i < 3; ++i)
        for (int y = 11; y <= 12; ++y)
            for (int x = 5 + 4 * i; x <= 6 + 4 * i; ++x) doc.front->write_grey(x, y, 60);
    auto set = std::make_unique<sievra::HoleSet>();
    for (int method : {0, 1}) {
        SCOPED_TRACE(method);
        const sievra::Criteria k = sievra::select_criteria(0, 8, 0, method);
        doc.proc.pattern = {};
        doc.add_light_band(0, 29);  // every hole in a light band
        EXPECT_EQ(sievra::judge_holes(doc.proc, k, '-', 4, 15, 10, 13, 256, *set), 0);
        EXPECT_EQ(set->count, 3);
        EXPECT_EQ(set->dark_average, -1);
        EXPECT_EQ(set->light_average, 60);
        doc.proc.pattern = {};  // no band at all: every hole counts as dark
        EXPECT_EQ(sievra::judge_holes(doc.proc, k, '-', 4, 15, 10, 13, 256, *set), 0);
        EXPECT_EQ(set->light_average, -1);
        EXPECT_EQ(set->dark_average, 60);
    }
}

TEST(JudgeHoles, KindFollowsTheMappedInputRow) {
    // A 300 dpi "'" (two holes stacked) with the lower hole in a dark band
    // and the upper one in a light band.
    sievra_test::HandDocument doc(1, 30, 40);
    auto draw_hole = [&](int x0, int y0, int level) {
        for (int y = y0 + 1; y <= y0 + 3; ++y)
            for (int x = x0 + 1; x <= x0 + 3; ++x) doc.front->write_grey(x, y, level);
    };
    draw_hole(10, 10, 8);   // lower cell, rows 10..14
    draw_hole(10, 15, 90);  // upper cell, rows 15..19
    doc.add_light_band(15, 19);
    auto set = std::make_unique<sievra::HoleSet>();
    for (int method : {0, 1}) {
        SCOPED_TRACE(method);
        const sievra::Criteria k = sievra::select_criteria(1, 8, 0, method);
        EXPECT_EQ(sievra::judge_holes(doc.proc, k, '\'', 10, 14, 10, 19, 256, *set), 1);
        ASSERT_EQ(set->count, 2);
        EXPECT_EQ(set->light_average, 90);
        EXPECT_EQ(set->dark_average, 8);
    }
    // A frame that shifts the input rows by 5 puts both holes in the band.
    doc.proc.front_system.o.y = 5;
    const sievra::Criteria k = sievra::select_criteria(1, 8, 0, 1);
    EXPECT_EQ(sievra::judge_holes(doc.proc, k, '\'', 10, 14, 10, 19, 256, *set), 0);
    // Printed dots of one level in both bands: no contrast.
    doc.proc.front_system.o.y = 0;
    draw_hole(10, 15, 8);
    EXPECT_EQ(sievra::judge_holes(doc.proc, k, '\'', 10, 14, 10, 19, 256, *set), 0);
    EXPECT_EQ(set->light_average, 8);
}

TEST(JudgeHoles, DarkLimitHoleCountAndEmptyBoxes) {
    sievra_test::HandDocument doc(1, 30, 40);
    auto set = std::make_unique<sievra::HoleSet>();
    const sievra::Criteria k0 = sievra::select_criteria(1, 8, 0, 0);
    // All white: no hole under either method.
    EXPECT_EQ(sievra::judge_holes(doc.proc, k0, '\'', 10, 14, 10, 19, 256, *set), 0);
    EXPECT_EQ(set->count, 0);
    const sievra::Criteria k1 = sievra::select_criteria(1, 8, 0, 1);
    EXPECT_EQ(sievra::judge_holes(doc.proc, k1, sievra::kNoCode, 0, 29, 0, 39, 2048, *set), 0);
    EXPECT_EQ(set->count, 0);
    // Darkest level 140 is kept with dark_ratio 0.55 (limit 140), 141 is not.
    for (int y = 11; y <= 13; ++y)
        for (int x = 11; x <= 13; ++x) doc.front->write_grey(x, y, 141);
    EXPECT_EQ(sievra::judge_holes(doc.proc, k0, '\'', 10, 14, 10, 19, 256, *set), 0);
    EXPECT_EQ(set->count, 0);
    doc.front->write_grey(12, 12, 140);
    EXPECT_EQ(sievra::judge_holes(doc.proc, k0, '\'', 10, 14, 10, 19, 256, *set), 0);
    EXPECT_EQ(set->count, 1);
    EXPECT_EQ(set->holes[0].value, 140);
    EXPECT_EQ(set->holes[0].x, 2);
    EXPECT_EQ(set->holes[0].y, 2);
    // "!" never gets candidates; an inverted box has no holes and no error.
    EXPECT_EQ(sievra::judge_holes(doc.proc, k0, '!', 10, 14, 10, 19, 256, *set), 0);
    EXPECT_EQ(set->count, 0);
    EXPECT_EQ(sievra::judge_holes(doc.proc, k0, 'A', 14, 10, 10, 19, 256, *set), 0);
}

}  // namespace

namespace {

// Draws `count` of a glyph's holes (in pattern order) as 2 x 2 holes in the
// centres of 4 x 4 cells of a 200 dpi hand document whose rows 14 and up
// are a light band: 90 there, 5 below.
int judge_partial_glyph(char code, int count) {
    sievra_test::HandDocument doc(0, 40, 40);
    doc.add_light_band(14, 39);
    const sievra::GlyphTemplate& g = glyph(code);
    int drawn = 0;
    for (int r = 0; r < g.height && drawn < count; ++r)
        for (int c = 0; c < g.width && drawn < count; ++c) {
            if (!g.hole_at(r, c)) continue;
            const int x = c * 4 + 1;
            const int y = (g.height - 1 - r) * 4 + 1;
            for (int j = y; j <= y + 1; ++j)
                for (int i = x; i <= x + 1; ++i) doc.front->write_grey(i, j, j >= 14 ? 90 : 5);
            ++drawn;
        }
    auto set = std::make_unique<sievra::HoleSet>();
    const sievra::Criteria k = sievra::select_criteria(0, 8, 0, 0);
    return sievra::judge_holes(doc.proc, k, code, 0, g.width * 4 - 1, 0, g.height * 4 - 1, 256, *set);
}

TEST(JudgeHoles, HoleCountNeedsSeventyPercentOfTheGlyph) {
    struct Case {
        char code;
        int holes;
        int verdict;
    };
    // "Q" asks for 15 holes: round(15 x 0.699999988) = 10; "A" asks for 16: 11.
    const Case cases[] = {{'Q', 10, 1}, {'Q', 9, 0}, {'A', 11, 1}, {'A', 10, 0}, {'Q', 16, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(judge_partial_glyph(c.code, c.holes), c.verdict) << c.code << " with " << c.holes << " holes";
}

}  // namespace
