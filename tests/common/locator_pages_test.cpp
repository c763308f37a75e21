// The locator end to end on pages with libzint symbols.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
