// What the library tells a caller about its pages: the resolutions it
// takes, the same that the decode calls themselves use.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "scenes.h"

namespace {

fixtures::DibPtr blank_dib(int dpi) { return fixtures::to_dib(fixtures::blank_page(fixtures::PageSize::Card, dpi), 8); }

std::vector<std::int32_t> accepted() {
    const std::int32_t* list = nullptr;
    const int count = stp_accepted_resolutions(&list);
    if (count < 1 || list == nullptr) return {};
    return {list, list + count};
}

// The page check refuses exactly the resolutions the list leaves out.
TEST(AcceptedResolutions, AreTheOnesTheCallsTake) {
    EXPECT_EQ(accepted(), (std::vector<std::int32_t>{3937, 7874, 11811}));
    EXPECT_EQ(stp_accepted_resolutions(nullptr), 3);
    const struct {
        std::int32_t x, y;
    } cases[] = {{3937, 3937}, {7874, 7874},   {11811, 11811}, {5906, 5906}, {23622, 23622},
                 {2835, 2835}, {11810, 11810}, {11811, 7874},  {3937, 0},    {0, 0}};
    const std::vector<std::int32_t> list = accepted();
    for (const auto& k : cases) {
        const std::string what = std::to_string(k.x) + " x " + std::to_string(k.y);
        const bool listed = k.x == k.y && std::find(list.begin(), list.end(), k.x) != list.end();
        auto dib = blank_dib(300);
        dib->biXPelsPerMeter = k.x;
        dib->biYPelsPerMeter = k.y;
        char buffer[16];
        int direction = 0;
        const int result =
            STP_DecodeImageExStrict(dib.get(), 0, -1, -1, -1, -1, STP_CODE128, 16, buffer, nullptr, &direction);
        EXPECT_EQ(result == STP_REFUSED, !listed) << what;
        BarRegion* regions = STP_LocalizeRegionEx(dib.get(), STP_CODE128);
        EXPECT_EQ(regions == nullptr, !listed) << what;
        if (regions != nullptr) STP_FreeRegion(regions);
    }
}

}  // namespace
