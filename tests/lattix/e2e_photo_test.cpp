// Phone-like photographs of licence backs through the whole call: the card
// tilted out of the image plane (a keystone that no turn takes out),
// turned in it, upside down, under a shadow band or a glare spot. Each must give exactly the bytes encoded, and
// the strict entry, where it reads, the same.
#include <gtest/gtest.h>

#include <string>

#include "e2e_pages.h"
#include "lattix/photo/photo_capture.h"

namespace {

using lattix_photo::PhotoCapture;

struct PhotoCase {
    const char* name;
    double tilt_deg;
    double tilt_axis_deg;
    double turn_deg;
    double shadow = 0;
    double glare = 0;
    std::uint32_t seed = 41;
};

// clang-format off
const PhotoCase kPhotos[] = {
    {"tilted_15_about_the_rows", 15, 0, 2},
    {"tilted_25_about_the_columns", 25, 90, -3},
    {"tilted_20_upside_down", 20, 45, 178},
    {"tilted_35_askew", 35, 210, 1},
    {"tilted_10_turned_45", 10, 120, 45},
    {"tilted_10_turned_135", 10, 300, 135},
    {"tilted_10_turned_290", 10, 30, 290},
    {"tilted_15_shadow_band", 15, 300, 4, 0.55},
    // A saturated core over part of the data: its cells are erasures.
    {"tilted_10_glare_spot", 10, 60, -3, 0, 0.9, 42},
};
// clang-format on

class Photos : public testing::TestWithParam<PhotoCase> {};

TEST_P(Photos, ReadExactlyTheBytesEncoded) {
    const PhotoCase& c = GetParam();
    PhotoCapture p;
    p.seed = c.seed;
    p.megapixels = 0.8;
    p.module_px = 2.2;
    p.tilt_deg = c.tilt_deg;
    p.tilt_axis_deg = c.tilt_axis_deg;
    p.turn_deg = c.turn_deg;
    p.shadow = c.shadow;
    p.glare = c.glare;
    p.ec_level = 4;
    p.data_columns = 8;
    p.bytes = 180;
    p.jpeg_quality = 85;
    const lattix_photo::Photo photo = lattix_photo::take_photo(p);
    ASSERT_TRUE(photo.dib) << photo.error;
    lattix_test::expect_reads_exactly(photo.dib.get(), photo.data);
}

INSTANTIATE_TEST_SUITE_P(Captures, Photos, testing::ValuesIn(kPhotos),
                         [](const testing::TestParamInfo<PhotoCase>& info) { return std::string(info.param.name); });

}  // namespace
