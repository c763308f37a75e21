// The kit's one conversion between dots per inch and the pixels per metre a
// packed DIB records.
#include <gtest/gtest.h>

#include "common/resolution.h"

namespace {

TEST(Resolution, TheScannerResolutionsAreTheNamedNumbers) {
    EXPECT_EQ(common::pels_per_metre(100), common::kPelsPerMetre100Dpi);
    EXPECT_EQ(common::pels_per_metre(200), common::kPelsPerMetre200Dpi);
    EXPECT_EQ(common::pels_per_metre(300), common::kPelsPerMetre300Dpi);
    EXPECT_EQ(common::pels_per_metre(600), 23622);
    EXPECT_EQ(common::pels_per_metre(72), 2835);
}

// A page made at a resolution reports that resolution again, so that what
// the tool and the Python package print is what the caller gave.
TEST(Resolution, EveryWholeResolutionComesBack) {
    for (int dpi = 1; dpi <= 100000; ++dpi) ASSERT_EQ(common::dots_per_inch(common::pels_per_metre(dpi)), dpi) << dpi;
}

TEST(Resolution, DotsPerInchRoundToTheNearest) {
    const struct {
        int ppm, dpi;
    } cases[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {2500, 64}, {11810, 300}, {11830, 300}, {11831, 301}, {-19, 0}};
    for (const auto& c : cases) EXPECT_EQ(common::dots_per_inch(c.ppm), c.dpi) << c.ppm;
}

// A library's list as its query gives it: the table itself, or nothing
// when it lists none or hands back no table.
TEST(Resolution, AQueryGivesItsTableOrNone) {
    static constexpr std::int32_t kTable[] = {7874, 11811};
    const auto two = [](const std::int32_t** list) {
        if (list != nullptr) *list = kTable;
        return 2;
    };
    const auto none = [](const std::int32_t** list) {
        if (list != nullptr) *list = nullptr;
        return 0;
    };
    const auto count_without_table = [](const std::int32_t** list) {
        if (list != nullptr) *list = nullptr;
        return 3;
    };
    const std::span<const std::int32_t> listed = common::accepted_resolutions(two);
    EXPECT_EQ(listed.data(), kTable);
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_TRUE(common::accepted_resolutions(none).empty());
    EXPECT_TRUE(common::accepted_resolutions(count_without_table).empty());
}

TEST(Resolution, APageIsAcceptedAtAListedResolutionTheSameBothWays) {
    static constexpr std::int32_t kTable[] = {7874, 11811};
    const struct {
        std::span<const std::int32_t> accepted;
        std::int32_t x, y;
        bool taken;
    } cases[] = {
        {kTable, 7874, 7874, true},
        {kTable, 11811, 11811, true},
        {kTable, 3937, 3937, false},
        {kTable, 7874, 11811, false},
        {kTable, 7875, 7875, false},
        {{}, 1234, 99, true},
        {{}, 0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::resolution_accepted(c.accepted, c.x, c.y), c.taken) << c.x << " x " << c.y;
}

}  // namespace
