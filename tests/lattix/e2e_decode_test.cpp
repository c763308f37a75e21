// The export on licence pages with libzint symbols: resolutions, module
// sizes, depths, error-correction levels, column counts, data lengths,
// orientation and scan degradations, each case decoding to exactly the
// bytes encoded.
#include <gtest/gtest.h>

#include "e2e_pages.h"
#include "imageio/image_file.h"
#include "lattix.h"

namespace {

using fixtures::PageSize;
using lattix_test::LicencePage;

// One row of the table below. The name also becomes the suffix of the generated test name, so it
// must be unique and hold only letters, digits and underscores, as GoogleTest requires.
struct DecodeCase {
    const char* name;
    LicencePage page;
};

// Sets four fields on a default Degradation and leaves light, contrast, JPEG quality and seed at
// their defaults. A caller that needs more of them changes the result, as scanner_light_and_jpeg
// does; page() fills in the seed.
fixtures::Degradation noisy(double sigma, double blur = 0, double rotate = 0, bool turned = false) {
    fixtures::Degradation d;
    d.noise_sigma = sigma;
    d.blur_sigma = blur;
    d.rotate_deg = rotate;
    d.turn_180 = turned;
    return d;
}

// Builds a page from positional values, so the order of the many ints matters: page(300, 3, 8, 2,
// 5, 100) is 300 dpi, 3 px modules, 8 bit, level 2, 5 data columns, 100 bytes, with seed 1 and no
// degradation set. The scratch stays 0 and has to be set on the result.
LicencePage page(int dpi, int module_px, int depth, int ec, int columns, int bytes, fixtures::Degradation d = {},
                 PageSize size = PageSize::Card, std::uint32_t seed = 1) {
    LicencePage p;
    p.size = size;
    p.dpi = dpi;
    p.module_px = module_px;
    p.depth = depth;
    p.ec_level = ec;
    p.data_columns = columns;
    p.bytes = bytes;
    p.degradation = d;
    // Must follow the copy of d, which would otherwise overwrite it. One seed serves both the page
    // and its degradation, so a seed already set in d is lost.
    p.degradation.seed = seed;
    p.seed = seed;
    return p;
}

// Builds on noisy() with noise 3, blur 0.6 and a 0.3 degree turn, then adds the three effects that
// helper has no arguments for.
fixtures::Degradation scanner_light_and_jpeg() {
    fixtures::Degradation d = noisy(3, 0.6, 0.3);
    d.uneven_light = 0.4;
    d.contrast = 0.7;
    d.jpeg_quality = 70;
    return d;
}

// clang-format off
const DecodeCase kDecodeCases[] = {
    {"300dpi_3px_8bit_ec2_5cols_100B", page(300, 3, 8, 2, 5, 100)},
    {"300dpi_4px_24bit_ec3_10cols_400B", page(300, 4, 24, 3, 10, 400, {}, PageSize::Card, 2)},
    {"300dpi_3px_4bit_ec5_13cols_700B", page(300, 3, 4, 5, 13, 700, {}, PageSize::Card, 3)},
    // At 2 px/module the two equal gradient columns of every edge touch
    // those of the next edge on a perfectly sharp render, so the locator
    // sees one blob; a scanner's optics always blur a little.
    {"200dpi_2px_8bit_ec4_12cols_300B", page(200, 2, 8, 4, 12, 300, noisy(0, 0.6), PageSize::Card, 4)},
    {"200dpi_3px_24bit_ec2_8cols_250B", page(200, 3, 24, 2, 8, 250, {}, PageSize::Card, 5)},
    {"200dpi_2px_4bit_ec3_15cols_600B", page(200, 2, 4, 3, 15, 600, noisy(0, 0.7), PageSize::Card, 6)},
    // 17 data columns at 3 px/module are wider than a card: on a label page.
    {"300dpi_3px_8bit_ec5_17cols_700B_label", page(300, 3, 8, 5, 17, 700, {}, PageSize::Label, 7)},
    {"300dpi_3px_8bit_turned180", page(300, 3, 8, 3, 8, 300, noisy(0, 0, 0, true), PageSize::Card, 8)},
    {"200dpi_3px_24bit_turned180", page(200, 3, 24, 4, 6, 200, noisy(0, 0, 0, true), PageSize::Card, 9)},
    {"300dpi_3px_8bit_noise6", page(300, 3, 8, 3, 9, 350, noisy(6), PageSize::Card, 10)},
    {"200dpi_2px_8bit_noise6", page(200, 2, 8, 4, 10, 300, noisy(6, 0.8), PageSize::Card, 11)},
    {"300dpi_4px_8bit_blur08", page(300, 4, 8, 3, 8, 300, noisy(0, 0.8), PageSize::Card, 12)},
    {"200dpi_3px_4bit_blur08", page(200, 3, 4, 4, 7, 200, noisy(0, 0.8), PageSize::Card, 13)},
    {"300dpi_3px_8bit_rotated05", page(300, 3, 8, 4, 8, 300, noisy(0, 0, 0.5), PageSize::Card, 14)},
    {"200dpi_3px_8bit_rotated05", page(200, 3, 8, 4, 6, 200, noisy(0, 0, -0.5), PageSize::Card, 15)},
    {"300dpi_3px_8bit_rotated12", page(300, 3, 8, 4, 8, 250, noisy(0, 0, 1.2), PageSize::Card, 18)},
    {"200dpi_2px_8bit_all_degradations", page(200, 2, 8, 4, 6, 250, noisy(6, 0.8, 0.5), PageSize::Card, 19)},
    {"300dpi_3px_8bit_uneven_light_low_contrast_jpeg", page(300, 3, 8, 4, 9, 400, scanner_light_and_jpeg(), PageSize::Card, 20)},
    {"200dpi_3px_24bit_uneven_light_low_contrast_jpeg", page(200, 3, 24, 4, 6, 200, scanner_light_and_jpeg(), PageSize::Card, 22)},
    {"300dpi_3px_24bit_all_degradations", page(300, 3, 24, 5, 9, 500, noisy(6, 0.8, 0.5), PageSize::Card, 16)},
    {"200dpi_3px_8bit_all_degradations_turned", page(200, 3, 8, 4, 7, 250, noisy(6, 0.8, 0.5, true), PageSize::Card, 17)},
};
// clang-format on

class DecodesExactly : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesExactly, ToTheEncodedBytes) {
    const DecodeCase& c = GetParam();
    const auto rendered = lattix_test::render_licence_page(c.page);
    // A symbol that could not be made leaves the DIB null, so the test stops here with the reason
    // instead of handing null to the export.
    ASSERT_TRUE(rendered.dib) << rendered.error;
    const auto r = lattix_test::run_export(rendered.dib.get());
    // Runs the page again through the strict and plain entries. The plain result has to match r in
    // any case, the strict one only when its status is 0.
    lattix_test::expect_first_attempt_unchanged(rendered.dib.get(), r);
    // Fatal, because the text and counts compared below only mean something after a successful
    // read.
    ASSERT_EQ(r.status, 0);
    // The export reports the length as a short; the longest case in the table is 700 bytes, so the
    // cast loses nothing.
    EXPECT_EQ(r.text_length, static_cast<short>(rendered.data.size()));
    EXPECT_EQ(r.text, rendered.data);
    // Zero is allowed, since a page may need no correction. The prefilled -123 would fail, so this
    // also shows that the count was written.
    EXPECT_GE(r.corrected, 0);
}

INSTANTIATE_TEST_SUITE_P(LicencePages, DecodesExactly, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST without a parameter; the table's cases run under the prefixed suite name
// LicencePages/DecodesExactly. Level 5 gives 2^6 = 64 check codewords to repair the damage with.
TEST(DecodesExactly, AScratchAcrossTheSymbolIsCorrected) {
    LicencePage p = page(300, 3, 8, 5, 10, 400, {}, PageSize::Card, 21);
    // A quarter of the symbol's width.
    p.scratch = 0.25;
    const auto rendered = lattix_test::render_licence_page(p);
    ASSERT_TRUE(rendered.dib) << rendered.error;
    const auto r = lattix_test::run_export(rendered.dib.get());
    lattix_test::expect_first_attempt_unchanged(rendered.dib.get(), r);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.text, rendered.data);
    // Without this the test would also pass if the scratch damaged no codeword.
    EXPECT_GT(r.corrected, 0);
}

// The expected text is generated anew rather than stored, so the image and licence_data must stay
// in step: a change to the generator's output fails this test even if the decoder is untouched.
TEST(DecodesExactly, TheBundledSample) {
    const auto loaded = imageio::load_image(std::string(SCANTK_SOURCE_DIR) + "/samples/licence_back.png");
    ASSERT_TRUE(loaded) << loaded.error;
    const auto r = lattix_test::run_export(loaded.dib.get());
    lattix_test::expect_first_attempt_unchanged(loaded.dib.get(), r);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.text, fixtures::licence_data(260, 2026));
}

// A page that holds nothing to decode. The noise comes last with a default, so rows that need none
// can leave it out.
struct EmptyPageCase {
    const char* name;
    int depth;
    int dpi;
    std::uint8_t paper;
    bool linear_barcode;  // a Code 128 symbol, which is no PDF417
    double noise = 0;     // sensor noise sigma
};

// clang-format off
const EmptyPageCase kEmptyPages[] = {
    {"white_8bit", 8, 300, 255, false},   {"grey_24bit", 24, 300, 128, false},
    {"black_4bit", 4, 200, 0, false},     {"code128_8bit", 8, 300, 255, true},
    {"code128_24bit_200dpi", 24, 200, 240, true},
    {"noise_8bit", 8, 200, 128, false, 60},
};
// clang-format on

class PagesWithoutSymbol : public ::testing::TestWithParam<EmptyPageCase> {};

// Any negative status passes; which one a page ends with is not fixed here. What matters is that
// the caller's buffers keep their prefilled contents.
TEST_P(PagesWithoutSymbol, FailAndLeaveTheTextAlone) {
    const EmptyPageCase& c = GetParam();
    fixtures::GreyPage p = fixtures::blank_page(PageSize::Card, c.dpi, c.paper);
    // Applied before a barcode is drawn. A row with both noise and barcode would be degraded
    // twice, but the table has none.
    if (c.noise > 0) {
        fixtures::Degradation d;
        d.noise_sigma = c.noise;
        fixtures::degrade(p, d);
    }
    // The barcode gets a mild noise of its own, sigma 4, added after drawing so that it covers
    // bars and paper alike.
    if (c.linear_barcode) {
        fixtures::Placement where;
        where.module_px = 3;
        fixtures::draw_symbol(p, fixtures::encode_linear(fixtures::Linear::Code128, "DL 1234-5678-90"), where);
        fixtures::Degradation d;
        d.noise_sigma = 4;
        fixtures::degrade(p, d);
    }
    // Comes last because drawing and degrading work on the grey page; only the finished page is
    // converted to the case's depth.
    const auto dib = fixtures::to_dib(p, c.depth);
    const auto r = lattix_test::run_export(dib.get());
    EXPECT_LT(r.status, 0);
    EXPECT_TRUE(r.text_untouched);
    // The value run_export prefills, so the length was never written.
    EXPECT_EQ(r.text_length, -123);
    // A failed second chance leaves no trace: the strict call's outputs.
    EXPECT_TRUE(lattix_test::same_outputs(lattix_test::run_export(dib.get(), lattix_test::Entry::Strict), r));
}

INSTANTIATE_TEST_SUITE_P(Pages, PagesWithoutSymbol, ::testing::ValuesIn(kEmptyPages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
