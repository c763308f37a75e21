// The locator end to end on pages with libzint symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "locator_test_pages.h"

namespace {

using locator_test::contains;
using locator_test::dark_box;

std::string describe(const locator_test::Found& found) {
    std::string text = std::to_string(found.count) + " found:";
    for (int i = 0; i < found.count; ++i) {
        const auto& r = found.rects[i];
        text += " [" + std::to_string(r.x0) + "," + std::to_string(r.y0) + " - " + std::to_string(r.x1) + "," +
                std::to_string(r.y1) + "]";
    }
    return text;
}

struct Pdf417PageCase {
    const char* name;
    int dpi;
    int module_px;
    int ec_level;
    int data_columns;
    int bytes;
    fixtures::Degradation how;
};

TEST(LocatorPdf417Pages, FindsTheWholeSymbol) {
    // clang-format off
    const Pdf417PageCase cases[] = {
        {"300 dpi, 3 px modules", 300, 3, 3, 6, 300, {}},
        {"300 dpi, 4 px modules", 300, 4, 2, 5, 150, {}},
        {"200 dpi, 2 px modules, scanner blur", 200, 2, 4, 8, 400, {.seed = 2, .blur_sigma = 0.5}},
        {"200 dpi, 3 px modules", 200, 3, 5, 10, 200, {}},
        {"300 dpi, noise and blur", 300, 3, 3, 8, 400, {.seed = 3, .noise_sigma = 6, .blur_sigma = 0.8}},
        {"200 dpi, noise, blur, rotation", 200, 3, 2, 6, 250,
         {.seed = 4, .noise_sigma = 6, .blur_sigma = 0.8, .rotate_deg = 0.5}},
        {"300 dpi, low contrast, uneven light", 300, 3, 3, 10, 500,
         {.seed = 5, .noise_sigma = 4, .uneven_light = 0.4, .contrast = 0.6}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto symbol = fixtures::encode_pdf417({fixtures::licence_data(c.bytes, 7), c.ec_level, c.data_columns});
        ASSERT_GT(symbol.rows, 0) << symbol.error;
        auto page = fixtures::blank_page(fixtures::PageSize::Card, c.dpi);
        fixtures::draw_symbol(page, symbol, {.module_px = c.module_px});
        const auto truth = dark_box(page);
        fixtures::degrade(page, c.how);
        const auto image = locator_test::grey8(page);
        const auto found = locator_test::pdf417_candidates(*image, c.dpi);
        ASSERT_GE(found.count, 1);
        EXPECT_TRUE(contains(found.rects[0], truth)) << describe(found);
    }
}

TEST(LocatorPdf417Pages, TwoSymbolsComeTopFirst) {
    for (int dpi : {200, 300}) {
        SCOPED_TRACE(dpi);
        auto page = fixtures::blank_page(fixtures::PageSize::Card, dpi);
        auto upper_page = page;
        const auto upper = fixtures::encode_pdf417({fixtures::licence_data(90, 1), 2, 6});
        const auto lower = fixtures::encode_pdf417({fixtures::licence_data(120, 2), 3, 7});
        const fixtures::Placement up{.module_px = dpi / 100, .centre_y_mm = 14};
        const fixtures::Placement down{.module_px = dpi / 100, .centre_y_mm = 40};
        fixtures::draw_symbol(upper_page, upper, up);
        const auto upper_box = dark_box(upper_page);
        fixtures::draw_symbol(page, upper, up);
        fixtures::draw_symbol(page, lower, down);
        auto lower_page = fixtures::blank_page(fixtures::PageSize::Card, dpi);
        fixtures::draw_symbol(lower_page, lower, down);
        const auto lower_box = dark_box(lower_page);
        fixtures::degrade(page, {.seed = 9, .noise_sigma = 3, .blur_sigma = 0.6});

        const auto found = locator_test::pdf417_candidates(*locator_test::grey8(page), dpi);
        ASSERT_EQ(found.count, 2) << describe(found);
        EXPECT_TRUE(contains(found.rects[0], upper_box)) << describe(found);
        EXPECT_TRUE(contains(found.rects[1], lower_box)) << describe(found);
    }
}

TEST(LocatorPdf417Pages, AtMostTenCandidatesInTopFirstOrder) {
    // Twelve small symbols on an A4 page at 200 dpi, each at its own height
    // (symbols side by side at the same height would string into one cluster).
    auto page = fixtures::blank_page(fixtures::PageSize::A4, 200);
    for (int i = 0; i < 12; ++i) {
        const auto symbol = fixtures::encode_pdf417({fixtures::licence_data(60, 20 + i), 2, 3});
        ASSERT_GT(symbol.rows, 0) << symbol.error;
        fixtures::draw_symbol(page, symbol,
                              {.module_px = 2, .centre_x_mm = 55.0 + 100 * (i % 2), .centre_y_mm = 22.0 + 21 * i});
    }
    fixtures::degrade(page, {.seed = 11, .noise_sigma = 3, .blur_sigma = 0.5});
    const auto found = locator_test::pdf417_candidates(*locator_test::grey8(page), 200);
    ASSERT_EQ(found.count, 10) << describe(found);
    for (int i = 1; i < found.count; ++i) EXPECT_GE(found.rects[i - 1].y0, found.rects[i].y0) << describe(found);
}

TEST(LocatorPdf417Pages, NothingToFind) {
    struct Case {
        const char* name;
        int rows, cols;
        int value;
    };
    // clang-format off
    const Case uniform[] = {
        {"white card", 638, 1011, 255}, {"black card", 638, 1011, 0}, {"grey card", 638, 1011, 128},
        {"1 x 1", 1, 1, 0},             {"2 x 2", 2, 2, 0},           {"3 x 3", 3, 3, 0},
        {"one row", 1, 1000, 0},        {"two columns", 1000, 2, 0},
    };
    // clang-format on
    for (const auto& c : uniform) {
        SCOPED_TRACE(c.name);
        const auto image = locator_test::uniform(c.rows, c.cols, static_cast<std::uint8_t>(c.value));
        EXPECT_EQ(locator_test::pdf417_candidates(*image, 300).count, 0);
        EXPECT_EQ(locator_test::barcode_regions(*image, 300).count, 0);
    }
}

// Twenty dark bars, 3 pixels wide with 6-pixel gaps, over the whole height,
// with a little sensor noise (a noiseless page has only two edge levels,
// and the entropy threshold then takes the top one).
locator_test::ImagePtr bars(int rows, int cols) {
    auto image = locator_test::uniform(rows, cols, 0);
    std::uint32_t state = 12345;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 29);  // 0..7
            const bool dark = x >= 20 && x < 20 + 9 * 20 && (x - 20) % 9 < 3;
            image->pixels[static_cast<std::size_t>(y) * cols + x] =
                static_cast<std::uint8_t>(dark ? 10 + noise : 245 - noise);
        }
    return image;
}

TEST(LocatorPdf417Pages, SegmentHeightDecidesOnBarPatterns) {
    struct Case {
        const char* name;
        int rows;
        int resolution;
        bool found;
    };
    // clang-format off
    const Case cases[] = {
        {"bars 100 rows tall at 300 dpi", 100, 11811, true},
        {"bars shorter than A = 59 (58 interior rows)", 60, 11811, false},
        {"bars of 61 interior rows", 63, 11811, true},
        {"a resolution below 1000 pixels per metre", 100, 999, false},
        {"resolution 0", 100, 0, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = bars(c.rows, 240);
        common::CandidateRectangle out[10];
        const int n = common::locate_candidates(common::pdf417_locator_parameters(c.resolution), *image, out, 10);
        EXPECT_EQ(n, c.found ? 1 : 0);
    }
}

TEST(LocatorPdf417Pages, OutputRoomAndMissingPixels) {
    const auto image = bars(100, 240);
    common::CandidateRectangle out[2];
    const auto params = common::pdf417_locator_parameters(11811);
    EXPECT_EQ(common::locate_candidates(params, *image, out, 1), 1);
    EXPECT_EQ(common::locate_candidates(params, *image, out, 0), 0);
    EXPECT_EQ(common::locate_candidates(params, *image, nullptr, 10), 0);
    EXPECT_EQ(common::locate_candidates({11811, 5, -1, 9, 0}, *image, out, 2), 0);
    common::GreyImage hollow = *image;
    hollow.pixels = nullptr;
    EXPECT_EQ(common::locate_candidates(params, hollow, out, 2), 0);
    common::GreyImage negative = *image;
    negative.height = -100;
    EXPECT_EQ(common::locate_candidates(params, negative, out, 2), 0);
}

// The rectangle holds the barcode, allowing `slack` rows at the bar ends,
// where no vertical margin is added.
bool holds_barcode(const common::CandidateRectangle& r, const common::CandidateRectangle& bars, int slack) {
    return r.x0 <= bars.x0 && r.x1 >= bars.x1 && r.y0 <= bars.y0 + slack && r.y1 >= bars.y1 - slack;
}

TEST(LocatorBarcodePages, FindsLinearSymbolsAtEachDepth) {
    struct Case {
        const char* name;
        fixtures::Linear type;
        const char* text;
        int dpi;
        int module_px;
        int depth;
        fixtures::Degradation how;
    };
    const fixtures::Degradation scan{.seed = 5, .noise_sigma = 4, .blur_sigma = 0.6};
    // clang-format off
    const Case cases[] = {
        {"EAN-13, 300 dpi, 8 bits", fixtures::Linear::Ean13, "590123412345", 300, 3, 8, scan},
        {"EAN-13, 200 dpi, 8 bits", fixtures::Linear::Ean13, "400638133393", 200, 2, 8, scan},
        {"EAN-13, 300 dpi, 1 bit", fixtures::Linear::Ean13, "590123412345", 300, 3, 1, {}},
        {"EAN-13, 200 dpi, 1 bit, noisy", fixtures::Linear::Ean13, "400638133393", 200, 2, 1, scan},
        {"Code 128, 300 dpi, 8 bits", fixtures::Linear::Code128, "SCANTK-1234", 300, 3, 8, scan},
        {"Code 128, 200 dpi, 8 bits", fixtures::Linear::Code128, "Lic 0042/77", 200, 2, 8, scan},
        {"Code 128, 300 dpi, 1 bit", fixtures::Linear::Code128, "SCANTK-1234", 300, 3, 1, {}},
        {"Code 128, 200 dpi, 4 bits", fixtures::Linear::Code128, "Lic 0042/77", 200, 2, 4, scan},
        {"Code 128, 300 dpi, 24 bits", fixtures::Linear::Code128, "SCANTK-1234", 300, 3, 24, scan},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto symbol = fixtures::encode_linear(c.type, c.text);
        ASSERT_GT(symbol.rows, 0) << symbol.error;
        auto page = fixtures::blank_page(fixtures::PageSize::Label, c.dpi);
        fixtures::draw_symbol(page, symbol, {.module_px = c.module_px});
        const auto truth = dark_box(page);
        fixtures::degrade(page, c.how);
        const auto dib = fixtures::to_dib(page, c.depth);
        const auto image = locator_test::at_own_depth(dib.get());
        const auto found = locator_test::barcode_regions(*image, c.dpi);
        ASSERT_EQ(found.count, 1) << describe(found);
        EXPECT_TRUE(holds_barcode(found.rects[0], truth, 2)) << describe(found);
    }
}

TEST(LocatorBarcodePages, TwoBarcodesComeTopFirst) {
    for (int depth : {8, 1}) {
        SCOPED_TRACE(depth);
        auto page = fixtures::blank_page(fixtures::PageSize::Label, 300);
        const auto first = fixtures::encode_linear(fixtures::Linear::Code128, "TOP-0001");
        const auto second = fixtures::encode_linear(fixtures::Linear::Ean13, "590123412345");
        const int bar_px = 100;
        auto upper_page = page;
        fixtures::draw_symbol(upper_page, first, {.module_px = 3, .row_height_px = bar_px, .centre_y_mm = 13});
        const auto upper_box = dark_box(upper_page);
        fixtures::draw_symbol(page, first, {.module_px = 3, .row_height_px = bar_px, .centre_y_mm = 13});
        fixtures::draw_symbol(page, second, {.module_px = 3, .row_height_px = bar_px, .centre_y_mm = 36});
        if (depth == 8) fixtures::degrade(page, {.seed = 6, .noise_sigma = 4, .blur_sigma = 0.6});
        const auto image = locator_test::at_own_depth(fixtures::to_dib(page, depth).get());
        const auto found = locator_test::barcode_regions(*image, 300);
        ASSERT_EQ(found.count, 2) << describe(found);
        EXPECT_GT(found.rects[0].y0, found.rects[1].y1);
        EXPECT_TRUE(holds_barcode(found.rects[0], upper_box, 2)) << describe(found);
    }
}

TEST(LocatorBarcodePages, OnlyLightToDarkStepsCount) {
    // Dark on the left, light on the right: a tall step, but from dark to
    // light, so the barcode reader sees no edge at all. The PDF417 reader
    // sees one stroke, far from a cluster.
    for (int levels : {2, 16, 256}) {
        SCOPED_TRACE(levels);
        auto image = locator_test::uniform(300, 400, static_cast<std::uint8_t>(levels - 1), levels);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x) image->pixels[static_cast<std::size_t>(y) * 400 + x] = 0;
        EXPECT_EQ(locator_test::barcode_regions(*image, 300).count, 0);
        EXPECT_EQ(locator_test::pdf417_candidates(*image, 300).count, 0);
    }
}

TEST(LocatorBarcodePages, MinimumSegmentsFollowTheType) {
    // EAN-13 has 30 bars; a page of 11 bars qualifies for type 52 (10)
    // but not for type 53 (12).
    auto image = locator_test::uniform(200, 300, 1, 2);
    for (int y = 0; y < 200; ++y)
        for (int bar = 0; bar < 11; ++bar)
            for (int x = 40 + 8 * bar; x < 43 + 8 * bar; ++x) image->pixels[static_cast<std::size_t>(y) * 300 + x] = 0;
    EXPECT_EQ(locator_test::barcode_regions(*image, 300, 52).count, 1);
    EXPECT_EQ(locator_test::barcode_regions(*image, 300, 53).count, 0);
    EXPECT_EQ(locator_test::barcode_regions(*image, 300, 51).count, 0);
}

}  // namespace

// A view over padded rows (an 8-bit DIB read in place) finds exactly the
// rectangles of the packed copy, for both parameter sets; the padding
// bytes hold dark values that the locator must never read.
TEST(LocatorPaddedRows, FindTheSameRectanglesAsThePackedCopy) {
    auto page = fixtures::blank_page(fixtures::PageSize::Label, 300);
    fixtures::draw_symbol(page, fixtures::encode_linear(fixtures::Linear::Code128, "SCANTK-1234"),
                          {.module_px = 3, .centre_y_mm = 13});
    fixtures::draw_symbol(page, fixtures::encode_pdf417({fixtures::licence_data(120, 3), 3, 6}),
                          {.module_px = 3, .centre_y_mm = 36});
    fixtures::degrade(page, {.seed = 7, .noise_sigma = 4, .blur_sigma = 0.6});
    const auto image = locator_test::at_own_depth(fixtures::to_dib(page, 8).get());
    const int stride = image->width + 13;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) * image->height, 0);
    for (int y = 0; y < image->height; ++y)
        std::copy_n(image->pixels + static_cast<std::size_t>(y) * image->width, image->width,
                    padded.data() + static_cast<std::size_t>(y) * stride);
    const common::GreyView view{padded.data(), image->height, image->width, image->levels, image->maxval, stride};
    const int ppm = fixtures::pels_per_metre(300);
    auto same = [](const locator_test::Found& want, const locator_test::Found& got) {
        ASSERT_EQ(got.count, want.count) << describe(want) << " / " << describe(got);
        for (int i = 0; i < want.count; ++i) {
            EXPECT_EQ(got.rects[i].x0, want.rects[i].x0);
            EXPECT_EQ(got.rects[i].y0, want.rects[i].y0);
            EXPECT_EQ(got.rects[i].x1, want.rects[i].x1);
            EXPECT_EQ(got.rects[i].y1, want.rects[i].y1);
        }
    };
    locator_test::Found linear;
    linear.count = common::locate_barcode_regions(view, ppm, ppm, common::barcode_min_segments(50), linear.rects,
                                                  common::kMaxLocatorCandidates);
    ASSERT_GT(linear.count, 0);
    same(locator_test::barcode_regions(*image, 300), linear);
    locator_test::Found pdf417;
    pdf417.count = common::locate_candidates(common::pdf417_locator_parameters(ppm), view, pdf417.rects,
                                             common::kMaxLocatorCandidates);
    ASSERT_GT(pdf417.count, 0);
    same(locator_test::pdf417_candidates(*image, 300), pdf417);
    // Rows closer together than a row's width are refused, not read.
    const common::GreyView overlapping{padded.data(), image->height, image->width,
                                       image->levels, image->maxval, image->width - 1};
    EXPECT_EQ(common::locate_barcode_regions(overlapping, ppm, ppm, 1, linear.rects, common::kMaxLocatorCandidates), 0);
}
