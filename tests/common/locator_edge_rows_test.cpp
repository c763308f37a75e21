// The row kernels of the edge map: every vector form this machine can run
// against the scalar ones on random rows, and the whole edge map against the per-pixel float
// records on random and rendered pages.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/locator/config.h"
#include "common/locator/edge_rows.h"
#include "common/locator/stages.h"
#include "locator_literal.h"
#include "locator_test_pages.h"

namespace {

using common::edge_rows::Form;
using common::edge_rows::LevelTally;
using common::edge_rows::Response;
namespace scalar = common::edge_rows::scalar;

// The vector forms this build and processor offer (SSE2 on every x86-64
// machine, AVX2 on most, AVX-512 on some).
std::vector<Form> vector_forms() {
    std::vector<Form> forms;
    for (const Form form : {Form::kSse2, Form::kAvx2, Form::kAvx512})
        if (common::edge_rows::form_available(form)) forms.push_back(form);
    return forms;
}

// Rows of several kinds: any byte, values packed near a level (the window
// counters), steps between two levels (thinning), and 0/255 extremes (the
// largest kernel sums).
std::vector<std::uint8_t> random_row(std::mt19937& random, int cols, int kind, int top) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(cols));
    for (int x = 0; x < cols; ++x) {
        int value = 0;
        switch (kind) {
            case 0: value = static_cast<int>(random() % 256); break;
            case 1: value = top - static_cast<int>(random() % 10); break;
            case 2:
                value = (x / 3 + static_cast<int>(random() % 2)) % 2 == 0 ? top : static_cast<int>(random() % 8);
                break;
            default: value = random() % 2 == 0 ? 0 : 255; break;
        }
        row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(value < 0 ? value + 256 : value);
    }
    return row;
}

bool same_tally(const LevelTally& a, const LevelTally& b, std::string& where) {
    for (int level = 0; level < 256; ++level)
        if (a.total(level) != b.total(level)) {
            where = "level " + std::to_string(level) + ": " + std::to_string(a.total(level)) + " against " +
                    std::to_string(b.total(level));
            return false;
        }
    return true;
}

TEST(LocatorEdgeRows, VectorFormsMatchTheScalarForms) {
    ASSERT_FALSE(vector_forms().empty());
    const Response responses[] = {Response::kBothSignsKernel, Response::kFallingKernel, Response::kFallingStep};
    // Widths around the 16- and 32-pixel blocks and the overlapping last
    // block, and rows of more blocks than a byte counter holds and than the
    // masks of far pixels are kept for.
    const int widths[] = {3, 4, 16, 17, 18, 19, 33, 34, 35, 36, 66, 100, 1181, 4200, 7777};
    const int tops[] = {1, 6, 7, 15, 16, 200, 255};
    for (const Form form : vector_forms()) {
        const common::edge_rows::Kernels& fast = common::edge_rows::kernels(form);
        std::mt19937 random(17);
        for (const Response response : responses)
            for (const int cols : widths)
                for (const int top : tops)
                    for (int kind = 0; kind < 4; ++kind) {
                        SCOPED_TRACE(testing::Message()
                                     << "form " << static_cast<int>(form) << ", response " << static_cast<int>(response)
                                     << ", " << cols << " columns, top " << top << ", kind " << kind);
                        const auto below = random_row(random, cols, kind, top);
                        const auto row = random_row(random, cols, kind, top);
                        const auto above = random_row(random, cols, kind, top);
                        const auto t = static_cast<std::uint8_t>(top);
                        std::vector<std::uint8_t> want(row.size(), 0), got(row.size(), 0);
                        scalar::edge_values(response, below.data(), row.data(), above.data(), cols, t, want.data());
                        std::vector<std::int16_t> room(row.size());
                        fast.edge_values(response, below.data(), row.data(), above.data(), cols, t, room.data(),
                                         got.data());
                        ASSERT_EQ(got, want) << "edge values";

                        std::vector<std::uint8_t> thin_want(row.size(), 9), thin_got(row.size(), 9);
                        scalar::thin(row.data(), cols, t, thin_want.data());
                        fast.thin(row.data(), cols, t, thin_got.data());
                        ASSERT_EQ(thin_got, thin_want) << "thinning";

                        LevelTally counted_want, counted_got;
                        scalar::count_levels(row.data(), cols, t, counted_want);
                        fast.count_levels(row.data(), cols, t, counted_got);
                        std::string where;
                        ASSERT_TRUE(same_tally(counted_got, counted_want, where)) << where;

                        std::vector<std::uint8_t> fused_got(row.size(), 9);
                        LevelTally fused_want, fused_counted;
                        scalar::thin_and_count(row.data(), cols, t, thin_want.data(), fused_want);
                        fast.thin_and_count(row.data(), cols, t, fused_got.data(), fused_counted);
                        ASSERT_EQ(fused_got, thin_want) << "thinning and counting";
                        ASSERT_TRUE(same_tally(fused_counted, fused_want, where)) << "thinning and counting, " << where;
                    }
    }
}

TEST(LocatorEdgeRows, CountsStayExactOnLongRowsOfOneValue) {
    // More blocks than a byte or nibble counter holds, for each value near
    // the top and the first ones beyond.
    for (const Form form : vector_forms()) {
        const common::edge_rows::Kernels& fast = common::edge_rows::kernels(form);
        for (const int top : {255, 15, 1}) {
            for (int below_top = 0; below_top < 18; ++below_top) {
                SCOPED_TRACE(testing::Message()
                             << "form " << static_cast<int>(form) << ", top " << top << ", value top - " << below_top);
                const int cols = 16 * 700 + 5;
                const std::vector<std::uint8_t> row(static_cast<std::size_t>(cols),
                                                    static_cast<std::uint8_t>((top - below_top + 256) % 256));
                LevelTally tally;
                fast.count_levels(row.data(), cols, static_cast<std::uint8_t>(top), tally);
                fast.count_levels(row.data(), cols, static_cast<std::uint8_t>(top), tally);
                EXPECT_EQ(tally.total(row[0]), below_top == 0 ? 0u : 2u * static_cast<unsigned>(cols));
            }
        }
    }
}

const common::LocatorConfig kPdf417 = common::pdf417_locator_config(common::pdf417_locator_parameters(11811), 0);
const common::LocatorConfig kBarcode = common::barcode_locator_config(11811, 11811, 9, 10, 0);

void expect_literal_map(const common::LocatorConfig& config, const common::GreyImage& page) {
    std::vector<std::uint8_t> map(static_cast<std::size_t>(page.height) * page.width, 77);
    common::EdgeHistogram histogram;
    ASSERT_GE(common::build_edge_map(config, page, map.data(), histogram), 0);
    const auto want = locator_literal::edge_map(config, page);
    ASSERT_EQ(map.size(), want.map.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < map.size(); ++i) differ += map[i] != want.map[i];
    EXPECT_EQ(differ, 0u) << "pixels that differ";
    EXPECT_EQ(histogram.counts, want.histogram.counts);
    EXPECT_EQ(histogram.lowest, want.histogram.lowest);
    EXPECT_EQ(histogram.highest, want.histogram.highest);
    EXPECT_EQ(histogram.pixels, want.histogram.pixels);
}

TEST(LocatorEdgeRows, EdgeMapMatchesTheFloatRecordsOnLargerRandomPages) {
    struct Case {
        const char* name;
        const common::LocatorConfig* config;
        int levels;
        int rows, cols;
    };
    // clang-format off
    const Case cases[] = {
        {"PDF417, 8 bits", &kPdf417, 256, 40, 203},   {"barcode, 8 bits", &kBarcode, 256, 37, 130},
        {"barcode, 16 levels", &kBarcode, 16, 21, 97}, {"barcode, 2 levels", &kBarcode, 2, 23, 149},
        {"PDF417, 2 levels", &kPdf417, 2, 19, 66},
    };
    // clang-format on
    std::mt19937 random(23);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        locator_test::ImagePtr page(common::new_grey_image(c.levels, c.rows, c.cols));
        for (int i = 0; i < c.rows * c.cols; ++i) {
            const int bar = (i % c.cols) / 5 % 2 == 0 ? 0 : c.levels - 1;  // bars with noisy pixels
            page->pixels[i] = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % c.levels : bar);
        }
        expect_literal_map(*c.config, *page);
    }
}

TEST(LocatorEdgeRows, EdgeMapMatchesTheFloatRecordsOnRenderedPages) {
    const fixtures::Degradation scan{.seed = 8, .noise_sigma = 5, .blur_sigma = 0.7, .rotate_deg = 0.3};
    {
        SCOPED_TRACE("PDF417 card, 200 dpi");
        auto page = fixtures::blank_page(fixtures::PageSize::Card, 200);
        fixtures::draw_symbol(page, fixtures::encode_pdf417({fixtures::licence_data(200, 4), 3, 6}), {.module_px = 2});
        fixtures::degrade(page, scan);
        expect_literal_map(kPdf417, *locator_test::grey8(page));
    }
    auto label = fixtures::blank_page(fixtures::PageSize::Label, 300);
    fixtures::draw_symbol(label, fixtures::encode_linear(fixtures::Linear::Code128, "LOC-0042"), {.module_px = 3});
    fixtures::degrade(label, scan);
    for (const int depth : {8, 4, 1}) {
        SCOPED_TRACE(testing::Message() << "Code 128 label, 300 dpi, " << depth << " bits");
        expect_literal_map(kBarcode, *locator_test::at_own_depth(fixtures::to_dib(label, depth).get()));
    }
}

}  // namespace
