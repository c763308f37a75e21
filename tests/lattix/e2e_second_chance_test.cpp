// Scans the candidate loop alone cannot read and the second chance must:
// narrow modules at 200 and 150 dpi, sharp renders straight from the
// encoder, turned and portrait cards, faint ink, JPEG, a blurred fine scan
// of large modules. Each decodes to
// exactly the bytes encoded; where the first attempt reads too, the
// outputs are its own.
#include <gtest/gtest.h>

#include "e2e_pages.h"
#include "front/page_grey.h"
#include "second_chance/second_chance.h"
#include "support/licence_scan.h"

namespace {

using fixtures::LicenceScan;

struct ScanCase {
    const char* name;
    LicenceScan scan;
};

LicenceScan scan(int dpi, double module_px, double turn = 0, int quarter_turns = 0, std::uint32_t seed = 1) {
    LicenceScan s;
    s.dpi = dpi;
    s.module_mm = module_px * 25.4 / dpi;
    s.rotate_deg = turn;
    s.quarter_turns = quarter_turns;
    s.blur_sigma = 0.5;
    s.noise_sigma = 3;
    s.seed = seed;
    s.bytes = 220;
    s.ec_level = 4;
    s.data_columns = 8;
    return s;
}

LicenceScan sharp(int dpi, double module_px, std::uint32_t seed) {
    LicenceScan s = scan(dpi, module_px, 0, 0, seed);
    s.blur_sigma = 0;
    s.noise_sigma = 0;
    return s;
}

LicenceScan faint(std::uint32_t seed) {
    LicenceScan s = scan(200, 2.4, 0, 0, seed);
    s.ink = 110;
    s.paper = 200;
    s.noise_sigma = 8;
    return s;
}

LicenceScan jpeg(std::uint32_t seed) {
    LicenceScan s = scan(200, 2.0, 0.3, 0, seed);
    s.jpeg_quality = 60;
    return s;
}

// A fine scan of large print: half-millimetre modules at 600 dpi, the
// optics blurring each edge over several pixels, too gentle a slope for
// the locator at the page's own scale (only the half-scale page shows it).
LicenceScan fine_scan_of_large_modules(std::uint32_t seed) {
    LicenceScan s = scan(600, 12, 0.1, 0, seed);
    s.blur_sigma = 3.3;
    s.bytes = 60;
    s.data_columns = 5;
    return s;
}

// clang-format off
const ScanCase kScans[] = {
    {"200dpi_module_1_4px", scan(200, 1.4, 0, 0, 2)},
    {"200dpi_module_1_7px", scan(200, 1.7, 0, 0, 3)},
    {"200dpi_module_2px", scan(200, 2.0, 0, 0, 4)},
    {"sharp_200dpi_2px", sharp(200, 2, 5)},
    {"sharp_300dpi_2px", sharp(300, 2, 6)},
    {"turned_plus_2", scan(300, 3.3, 2, 0, 7)},
    {"turned_minus_2", scan(200, 2.4, -2, 0, 8)},
    {"turned_plus_5", scan(200, 2.4, 5, 0, 9)},
    {"turned_minus_5", scan(300, 3.3, -5, 0, 10)},
    {"turned_plus_10", scan(300, 3.3, 10, 0, 11)},
    {"turned_minus_10", scan(200, 2.4, -10, 0, 12)},
    {"portrait_90", scan(200, 2.4, 0, 1, 13)},
    {"portrait_270", scan(300, 3.3, 0, 3, 14)},
    {"ink_110_on_200_noise_8", faint(15)},
    {"jpeg_q60", jpeg(16)},
    {"150dpi_module_0_25mm", scan(150, 0.25 * 150 / 25.4, 0, 0, 17)},
    {"600dpi_module_0_5mm_blurred", fine_scan_of_large_modules(18)},
};
// clang-format on

class SecondChance : public ::testing::TestWithParam<ScanCase> {};

TEST_P(SecondChance, ReadsTheEncodedBytes) {
    const fixtures::ScannedLicence s = fixtures::scan_licence(GetParam().scan);
    ASSERT_TRUE(s.dib) << s.error;
    const auto r = lattix_test::run_export(s.dib.get());
    lattix_test::expect_first_attempt_unchanged(s.dib.get(), r);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.text, s.data);
    EXPECT_EQ(r.text_length, static_cast<short>(s.data.size()));
    EXPECT_GE(r.corrected, 0);
}

INSTANTIATE_TEST_SUITE_P(Scans, SecondChance, ::testing::ValuesIn(kScans),
                         [](const auto& info) { return std::string(info.param.name); });

// The work bound: with room for no more than a tenth of the page per
// cut-out the stage reads nothing (and writes no text), where the default
// room reads the same page.
TEST(SecondChanceLimits, TheCutOutBoundIsKept) {
    const fixtures::ScannedLicence s = fixtures::scan_licence(scan(200, 1.4, 0, 0, 2));
    ASSERT_TRUE(s.dib) << s.error;
    const common::GreyImagePtr grey = lattix::grey_page(s.dib.get());
    ASSERT_TRUE(grey);
    std::vector<char> text(2700, 'x');
    short length = -5, corrected = -5;
    lattix::SecondChanceLimits tight;
    tight.max_cut_out_share = 0.1;
    EXPECT_NE(
        lattix::read_second_chance(*grey, s.dib->biYPelsPerMeter, nullptr, 0, text.data(), &length, &corrected, tight),
        0);
    EXPECT_EQ(length, -5);
    EXPECT_EQ(text[0], 'x');
    tight.max_cut_out_share = 2.0;
    tight.max_cut_out_pixels = 1000;
    EXPECT_NE(
        lattix::read_second_chance(*grey, s.dib->biYPelsPerMeter, nullptr, 0, text.data(), &length, &corrected, tight),
        0);
    EXPECT_EQ(lattix::read_second_chance(*grey, s.dib->biYPelsPerMeter, nullptr, 0, text.data(), &length, &corrected),
              0);
    EXPECT_EQ(std::string(text.data(), static_cast<std::size_t>(length)), s.data);
}

}  // namespace
