// Phone-like photographs of licence backs under the light and focus a
// handheld capture gets, through the whole call: motion blur that merges
// the narrow elements, a highlight that washes out part of the symbol, a
// shadow band across it; and a bent card, whose rows bow. Each must give
// exactly the bytes encoded, and the strict entry, where it reads, the
// same.
#include <gtest/gtest.h>

#include <string>

#include "e2e_pages.h"
#include "lattix/photo/photo_capture.h"

namespace {

using lattix_photo::PhotoCapture;

struct LightCase {
    const char* name;
    double motion_px = 0;
    double motion_deg = 0;
    double glare = 0;
    double shadow = 0;
    std::uint32_t seed = 7;
    double bow_modules = 0;
};

// clang-format off
const LightCase kCases[] = {
    {"motion_4px_across", 4, 5, 0, 0, 11},
    {"motion_5px_diagonal", 5, 40, 0, 0, 12},
    {"motion_5px_steep", 5, 70, 0, 0, 14},
    {"glare_0_8", 0, 0, 0.8, 0, 15},
    {"glare_0_7", 0, 0, 0.7, 0, 17},
    {"shadow_0_7", 0, 0, 0, 0.7, 19},
    {"bowed_b", 0, 0, 0, 0, 21, -8},
    {"bowed_c", 0, 0, 0, 0, 22, 12},
    {"bowed_d", 0, 0, 0, 0, 23, -14},
};
// clang-format on

class Light : public testing::TestWithParam<LightCase> {};

TEST_P(Light, ReadsExactlyTheBytesEncoded) {
    const LightCase& c = GetParam();
    PhotoCapture p;
    p.seed = c.seed;
    p.megapixels = 0.8;
    p.module_px = 2.4;
    p.tilt_deg = 4;
    p.tilt_axis_deg = 30;
    p.turn_deg = 2;
    p.motion_px = c.motion_px;
    p.motion_deg = c.motion_deg;
    p.glare = c.glare;
    p.shadow = c.shadow;
    p.bow_modules = c.bow_modules;
    p.ec_level = 5;
    p.data_columns = 8;
    p.bytes = 160;
    p.defocus_sigma = 0.6;
    p.jpeg_quality = 85;
    const lattix_photo::Photo photo = lattix_photo::take_photo(p);
    ASSERT_TRUE(photo.dib) << photo.error;
    lattix_test::expect_reads_exactly(photo.dib.get(), photo.data);
}

INSTANTIATE_TEST_SUITE_P(Captures, Light, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LightCase>& info) { return std::string(info.param.name); });

}  // namespace
