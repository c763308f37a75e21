// The hole pitch: nearest-neighbour distances of the hole centres, against
// a plain all-pairs count, at scanner and at absurd resolutions; and a page
// of dense dark dots at an absurd resolution, which must read in one pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "hole_finder.h"
#include "perfocr.h"
#include "support/fixtures.h"
#include "support/seeded_random.h"

namespace {

using perfocr::HoleCentre;

// The pitch as hole_pitch defines it, with every pair compared.
double plain_pitch(const std::vector<HoleCentre>& holes, double ppm) {
    if (holes.size() < 3) return 0.5 * ppm;
    const double reach = 0.8 * ppm;
    std::vector<double> nearest;
    for (const HoleCentre& h : holes) {
        double best = reach * reach;
        bool found = false;
        for (const HoleCentre& o : holes) {
            const double d = (o.x - h.x) * (o.x - h.x) + (o.y - h.y) * (o.y - h.y);
            if (d > 0 && d <= best) {
                best = d;
                found = true;
            }
        }
        if (found) nearest.push_back(std::sqrt(best));
    }
    return perfocr::pitch_from_distances(nearest, ppm);
}

struct PitchCase {
    const char* name;
    double ppm;        // pixels per millimetre
    double spacing;    // grid spacing in pixels (0: scattered holes)
    int holes;         // holes on the grid, or scattered
    double area_side;  // side of the square the scattered holes lie in
    int keep_in;       // keep one grid hole in keep_in (1: all)
};

std::vector<HoleCentre> make_holes(const PitchCase& c) {
    std::vector<HoleCentre> holes;
    fixtures::SeededRandom random(7);
    if (c.spacing > 0) {
        const int side = static_cast<int>(std::ceil(std::sqrt(c.holes)));
        for (int i = 0; i < c.holes; ++i)
            if (random.below(static_cast<std::uint32_t>(c.keep_in)) == 0)
                holes.push_back({10 + (i % side) * c.spacing + random.below(100) / 400.0,
                                 20 + (i / side) * c.spacing + random.below(100) / 400.0});
    } else {
        for (int i = 0; i < c.holes; ++i)
            holes.push_back({random.below(100000) * c.area_side / 100000, random.below(100000) * c.area_side / 100000});
    }
    return holes;
}

TEST(HolePitch, MatchesEveryPairCompared) {
    // clang-format off
    const PitchCase cases[] = {
        {"300 dpi grid", 11.811, 5.9, 400, 0, 1},
        {"200 dpi grid", 7.874, 3.9, 400, 0, 1},
        {"300 dpi grid, a hole in three left", 11.811, 5.9, 600, 0, 3},
        {"scattered over a card", 11.811, 0, 300, 1000, 1},
        {"scattered, dense", 7.874, 0, 2000, 150, 1},
        {"a line of holes", 11.811, 5.9, 3, 0, 1},
        {"two holes", 11.811, 5.9, 2, 0, 1},
        {"absurd resolution, grid", 2147483.647, 1.0, 1500, 0, 1},
        {"absurd resolution, scattered", 2147483.647, 0, 1500, 300, 1},
        {"tiny resolution", 0.001, 5.9, 300, 0, 1},
    };
    // clang-format on
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HoleCentre> holes = make_holes(c);
        EXPECT_DOUBLE_EQ(perfocr::hole_pitch(holes, c.ppm), plain_pitch(holes, c.ppm));
    }
}

// Every dark pixel of a checkerboard is a spot of its own, a million of
// them; at an absurd resolution every spot is hole-sized and all are within
// reach of each other (comparing them all pairwise would take hours).
TEST(HolePitch, DenseDotsReadInOnePassAtAnyResolution) {
    fixtures::GreyPage page;
    page.width = 1400;
    page.height = 1400;
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 215);
    for (int y = 0; y < page.height; ++y)
        for (int x = (y % 2); x < page.width; x += 2) page.at(x, y) = 20;
    const fixtures::DibPtr dib = fixtures::to_dib(page, 8);
    for (const std::int32_t resolution : {0x7fffffff, 11811}) {
        SCOPED_TRACE(resolution);
        dib->biXPelsPerMeter = dib->biYPelsPerMeter = resolution;
        PerfocrReadOptions options{};
        std::memcpy(options.bytes, "MNS\1\1", 5);
        std::vector<char> text(256);
        std::vector<PerfocrCharBox> boxes(PERFOCR_MAX_BOXES);
        const std::int32_t result =
            DECODE_ReadText(dib.get(), 0, 0, page.width, page.height, 0, &options, 254, text.data(), boxes.data());
        ASSERT_GE(result, 0);
        EXPECT_EQ(text[0], '>');
    }
}

}  // namespace
