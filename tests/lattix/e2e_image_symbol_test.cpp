// Images that are the symbol itself, as renders and crops are handed to a
// reader: no quiet zone, modules of one or two pixels, rows of two or three,
// mirrored, turned a quarter, cut at an edge, rows broken by blank lines.
// The locator finds nothing on them; the whole call must still give
// exactly the bytes encoded, and the strict entry, where it reads, the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e_pages.h"
#include "reading/codeword_classification.h"
#include "support/fixtures.h"

namespace {

using lattix_test::Entry;
using lattix_test::ExportResult;

struct CropCase {
    const char* name;
    int module_px;
    int row_px;
    int quiet_px;  // white around the symbol
    int ec_level;
    int columns;
    bool mirrored = false;
    bool quarter_turn = false;
    int cut_right_modules = 0;  // modules cut away at the right edge
    int blank_line_every = 0;   // a white pixel row every so many rows
    double blur = 0;
    int cut_top_px = 0;     // pixel rows cut away at the top edge
    int cut_bottom_px = 0;  // and at the bottom
    // Both row indicators say (rows - 1) mod 3 is 0, as some encoders write
    // it: the indicator votes then give fewer rows than the symbol has.
    bool short_row_count = false;
    // Modules of this many pixels (not a whole number) scaled by nearest
    // pixels, as an aliased render is: some modules a pixel wider than the
    // rest. module_px is then unused.
    double aliased_module_px = 0;
};

// clang-format off
const CropCase kCrops[] = {
    {"tight_2px_no_quiet_zone", 2, 6, 0, 3, 4, false, false, 0, 0, 0.5},
    // Wide modules, read at a reduced scale.
    {"wide_8px_no_quiet_zone", 8, 24, 0, 3, 3, false, false, 0, 0, 1.5},
    {"tiny_1px_rows_3px", 1, 3, 1, 3, 3},
    {"tiny_1px_rows_2px", 1, 2, 1, 3, 3},
    {"mirrored_2px", 2, 6, 1, 3, 4, true},
    {"quarter_turned_2px", 2, 6, 1, 3, 4, false, true},
    // The stop pattern, the right row indicator and the last data column
    // gone: its cells are read as erasures.
    {"cut_at_right_edge", 2, 6, 0, 5, 6, false, false, 18 + 17 + 17},
    {"blank_lines_across_rows", 2, 8, 2, 3, 4, false, false, 0, 8},
    // Rows cut away at the top or bottom edge, one of them in the middle:
    // the rows there are read at the numbers their indicators give, the
    // missing ones are erasures.
    {"cut_at_top_edge", 2, 6, 0, 5, 6, false, false, 0, 0, 0, 15},
    {"cut_at_bottom_edge", 2, 6, 0, 5, 6, false, false, 0, 0, 0, 0, 9},
    {"cut_at_top_edge_1px", 1, 3, 0, 5, 6, false, false, 0, 0, 0, 7},
    {"row_count_short", 3, 9, 0, 3, 3, false, false, 0, 0, 0, 0, 0, true},
    {"row_count_short_mirrored", 3, 9, 0, 3, 3, true, false, 0, 0, 0, 0, 0, true},
    {"aliased_1_06px", 1, 3, 1, 3, 3, false, false, 0, 0, 0, 0, 0, false, 1.06},
    {"aliased_1_3px", 1, 3, 1, 3, 4, false, false, 0, 0, 0, 0, 0, false, 1.3},
    {"aliased_1_12px_mirrored", 1, 3, 1, 3, 3, true, false, 0, 0, 0, 0, 0, false, 1.12},
};
// clang-format on

const std::string kText = "DAQ D1234567 DCS SAMPLE DAC JANE DBB 01021990 DBA 01022030";

// Writes one codeword of `cluster` into the module row from `first`.
void put_codeword(fixtures::ModuleMatrix& m, int row, int first, int cluster, int value) {
    lattix::ModuleCounts widths{};
    ASSERT_TRUE(lattix::codeword_widths(cluster, value, widths));
    int x = first;
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < widths[static_cast<std::size_t>(e)]; ++k, ++x)
            m.dark[static_cast<std::size_t>(row) * m.cols + x] = e % 2 == 0 ? 1 : 0;
}

// The indicator codewords that carry the level and (rows - 1) mod 3 (the
// left one on rows of cluster 3, the right one on rows of cluster 6) say 0
// for the latter.
void short_row_count(fixtures::ModuleMatrix& m, int level) {
    ASSERT_NE(m.rows % 3, 1) << "the symbol's row count must not be short already";
    for (int r = 0; r < m.rows; ++r) {
        const int value = 30 * (r / 3) + 3 * level;
        if (r % 3 == 1) put_codeword(m, r, 17, 3, value);
        if (r % 3 == 2) put_codeword(m, r, m.cols - 18 - 17, 6, value);
    }
}

fixtures::GreyPage render(const CropCase& c) {
    fixtures::Pdf417Spec request;
    request.data = kText;
    request.ec_level = c.ec_level;
    request.data_columns = c.columns;
    fixtures::ModuleMatrix symbol = fixtures::encode_pdf417(request);
    EXPECT_GT(symbol.rows, 0) << symbol.error;
    if (c.short_row_count) short_row_count(symbol, c.ec_level);
    fixtures::GreyPage page;
    page.dpi = 300;
    const int symbol_width =
        c.aliased_module_px > 0 ? static_cast<int>(symbol.cols * c.aliased_module_px) : symbol.cols * c.module_px;
    page.width = symbol_width + 2 * c.quiet_px;
    page.height = symbol.rows * c.row_px + 2 * c.quiet_px;
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 255);
    for (int y = 0; y < symbol.rows * c.row_px; ++y)
        for (int x = 0; x < symbol_width; ++x) {
            // The module under the pixel's centre.
            const int module =
                c.aliased_module_px > 0 ? static_cast<int>((x + 0.5) / c.aliased_module_px) : x / c.module_px;
            if (module < symbol.cols && symbol.at(y / c.row_px, module)) page.at(x + c.quiet_px, y + c.quiet_px) = 0;
        }
    if (c.blank_line_every > 0)
        for (int y = c.quiet_px + 1; y < page.height - c.quiet_px; y += c.blank_line_every)
            for (int x = 0; x < page.width; ++x) page.at(x, y) = 255;
    if (c.mirrored)
        for (int y = 0; y < page.height; ++y)
            std::reverse(page.pixels.begin() + static_cast<std::ptrdiff_t>(y) * page.width,
                         page.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * page.width);
    if (c.cut_right_modules > 0) {
        fixtures::GreyPage cut = page;
        cut.width = page.width - c.cut_right_modules * c.module_px;
        cut.pixels.resize(static_cast<std::size_t>(cut.width) * cut.height);
        for (int y = 0; y < cut.height; ++y)
            for (int x = 0; x < cut.width; ++x) cut.at(x, y) = page.at(x, y);
        page = cut;
    }
    if (c.cut_top_px > 0 || c.cut_bottom_px > 0) {
        fixtures::GreyPage cut = page;
        cut.height = page.height - c.cut_top_px - c.cut_bottom_px;
        cut.pixels.assign(page.pixels.begin() + static_cast<std::ptrdiff_t>(c.cut_top_px) * page.width,
                          page.pixels.begin() + static_cast<std::ptrdiff_t>(c.cut_top_px + cut.height) * page.width);
        page = cut;
    }
    if (c.quarter_turn) {
        fixtures::GreyPage turned = page;
        std::swap(turned.width, turned.height);
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) turned.at(page.height - 1 - y, x) = page.at(x, y);
        page = turned;
    }
    if (c.blur > 0) {
        fixtures::Degradation d;
        d.blur_sigma = c.blur;
        fixtures::degrade(page, d);
    }
    return page;
}

class ImageAsSymbol : public testing::TestWithParam<CropCase> {};

TEST_P(ImageAsSymbol, ReadsExactlyTheBytesEncoded) {
    const fixtures::GreyPage page = render(GetParam());
    const auto dib = fixtures::to_dib(page, 8);
    ASSERT_TRUE(dib);
    const ExportResult ours = lattix_test::run_export(dib.get(), Entry::Plain);
    ASSERT_EQ(ours.status, 0);
    EXPECT_EQ(ours.text, kText);
    const ExportResult strict = lattix_test::run_export(dib.get(), Entry::Strict);
    if (strict.status == 0) {
        EXPECT_EQ(strict.text, ours.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Crops, ImageAsSymbol, testing::ValuesIn(kCrops),
                         [](const testing::TestParamInfo<CropCase>& info) { return std::string(info.param.name); });

}  // namespace
