// A phone photograph records 72 dpi, as cameras do, whatever the card's
// size in it: the default entry still searches its texture for the
// symbol, so the photograph reads as it does when it states nothing.
#include <gtest/gtest.h>

#include <string>

#include "e2e_pages.h"
#include "lattix/photo/photo_capture.h"

namespace {

constexpr int kPelsPerMetre72Dpi = 2835;

TEST(PhotoResolution, APhotographStating72DpiReadsExactlyTheBytesEncoded) {
    for (const std::uint32_t seed : {41u, 42u}) {
        lattix_photo::PhotoCapture p;
        p.seed = seed;
        p.megapixels = 3.2;
        p.module_px = 3.0;
        p.tilt_deg = 15;
        p.tilt_axis_deg = 30;
        p.turn_deg = 20;
        p.ec_level = 4;
        p.data_columns = 8;
        p.bytes = 180;
        p.jpeg_quality = 85;
        const lattix_photo::Photo photo = lattix_photo::take_photo(p);
        ASSERT_TRUE(photo.dib) << photo.error;
        photo.dib->biXPelsPerMeter = photo.dib->biYPelsPerMeter = kPelsPerMetre72Dpi;
        lattix_test::expect_reads_exactly(photo.dib.get(), photo.data, "seed " + std::to_string(seed));
    }
}

}  // namespace
