// The word-at-a-time pixel loops of document preparation and the hole
// correlation against the plain pixel-by-pixel forms they replaced:
// working copies, the grey conversions, whole prepared documents and the
// correlation grids must come out byte for byte the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/dib.h"
#include "core/instances.h"
#include "core/library_state.h"
#include "core/working_image.h"
#include "document/straighten.h"
#include "holes/correlation_search.h"
#include "sievra.h"
#include "support/perforated_document.h"
#include "support/seeded_random.h"

namespace {

using common::DibPtr;
using sievra::WorkingImagePtr;

std::size_t rows_bytes(const BITMAPINFOHEADER* dib) {
    return static_cast<std::size_t>(common::row_stride(dib->biBitCount, dib->biWidth)) *
           static_cast<std::size_t>(dib->biHeight < 0 ? -dib->biHeight : dib->biHeight);
}

// Working pixels one pixel call at a time: grey by index for palette
// depths, red, green, blue from the stored blue-green-red otherwise.
std::vector<std::uint8_t> plain_working_pixels(const BITMAPINFOHEADER* dib) {
    const int depth = dib->biBitCount;
    const int width = dib->biWidth;
    const int height = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
    const std::uint8_t* rows = common::pixel_rows(dib);
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * width + x) * 3];
            if (depth == 24 || depth == 32) {
                const std::uint8_t* p = rows + y * stride + static_cast<std::size_t>(x) * (depth / 8);
                o[0] = p[2];
                o[1] = p[1];
                o[2] = p[0];
            } else {
                o[0] = o[1] = o[2] = static_cast<std::uint8_t>(common::read_pixel(depth, rows, stride, x, y));
            }
        }
    }
    return out;
}

// Grey conversions one pixel call at a time, into zeroed rows.
DibPtr plain_grey(const BITMAPINFOHEADER* dib, int out_depth) {
    const int depth = dib->biBitCount;
    DibPtr out(common::new_dib(dib->biWidth, dib->biHeight, out_depth, dib->biXPelsPerMeter, dib->biYPelsPerMeter));
    const auto in_stride = static_cast<std::size_t>(common::row_stride(depth, dib->biWidth));
    const auto out_stride = static_cast<std::size_t>(common::row_stride(out_depth, dib->biWidth));
    std::memset(common::pixel_rows(out.get()), 0, rows_bytes(out.get()));
    for (int y = 0; y < dib->biHeight; ++y) {
        for (int x = 0; x < dib->biWidth; ++x) {
            const int v = common::read_pixel(depth, common::pixel_rows(dib), in_stride, x, y);
            const int grey8 = depth == 1 ? (v ? 255 : 0) : depth == 4 ? 17 * v : v;
            const int value = out_depth == 8 ? grey8 : depth == 4 ? v : grey8 / 16;
            common::write_pixel(out_depth, common::pixel_rows(out.get()), out_stride, x, y, value);
        }
    }
    return out;
}

// A DIB whose every stored byte, padding included, is random.
DibPtr random_dib(int width, int height, int depth, std::uint32_t seed) {
    DibPtr dib(common::new_dib(width, height, depth, 11811, 11811));
    fixtures::SeededRandom random(seed);
    std::uint8_t* rows = common::pixel_rows(dib.get());
    for (std::size_t i = 0; i < rows_bytes(dib.get()); ++i) rows[i] = static_cast<std::uint8_t>(random.below(256));
    return dib;
}

void expect_same_working_copy(const BITMAPINFOHEADER* dib, const char* what) {
    WorkingImagePtr work(sievra::make_working_image(dib));
    ASSERT_NE(work, nullptr) << what;
    const std::vector<std::uint8_t> plain = plain_working_pixels(dib);
    ASSERT_EQ(work->width(), dib->biWidth) << what;
    ASSERT_EQ(static_cast<std::size_t>(work->width()) * work->height() * 3, plain.size()) << what;
    EXPECT_EQ(std::memcmp(work->pixels, plain.data(), plain.size()), 0) << what;
    EXPECT_EQ(work->max_level, sievra::max_level_of(dib->biBitCount)) << what;
    EXPECT_EQ(std::memcmp(work->colour_table, dib + 1, common::colour_table_bytes(dib->biBitCount)), 0) << what;
}

void expect_same_dib(const BITMAPINFOHEADER* fast, const BITMAPINFOHEADER* plain, const char* what) {
    ASSERT_NE(fast, nullptr) << what;
    ASSERT_NE(plain, nullptr) << what;
    const std::size_t bytes = *common::dib_block_bytes(plain->biBitCount, plain->biWidth, plain->biHeight);
    ASSERT_EQ(*common::dib_block_bytes(fast->biBitCount, fast->biWidth, fast->biHeight), bytes) << what;
    EXPECT_EQ(std::memcmp(fast, plain, bytes), 0) << what;
}

TEST(FastForms, WorkingCopiesOfEveryDepthAndOddWidth) {
    // Widths 1 to 19 meet every tail case of the bit, nibble and word loops.
    for (int depth : {1, 4, 8, 24, 32}) {
        for (int width = 1; width <= 19; ++width) {
            DibPtr dib = random_dib(width, 3, depth, static_cast<std::uint32_t>(depth * 100 + width));
            const std::string what = std::to_string(depth) + "-bit, width " + std::to_string(width);
            expect_same_working_copy(dib.get(), what.c_str());
        }
    }
    // A top-down image is copied in storage order as well.
    DibPtr top_down = random_dib(7, 4, 4, 99);
    top_down->biHeight = -4;
    expect_same_working_copy(top_down.get(), "top-down 4-bit");
}

TEST(FastForms, GreyConversionsOfRandomRows) {
    for (int depth : {1, 4, 8, 24, 32}) {
        for (int width : {1, 2, 3, 5, 8, 13}) {
            DibPtr dib = random_dib(width, 3, depth, static_cast<std::uint32_t>(depth * 31 + width));
            const std::string what = std::to_string(depth) + "-bit, width " + std::to_string(width);
            DibPtr fast8(common::convert_to_grey8(dib.get()));
            DibPtr fast4(common::convert_to_grey4(dib.get()));
            expect_same_dib(fast8.get(), plain_grey(dib.get(), 8).get(), (what + " to 8").c_str());
            expect_same_dib(fast4.get(), plain_grey(dib.get(), 4).get(), (what + " to 4").c_str());
        }
    }
}

// Whole documents against preparation done with the plain forms: the input
// converted to 8-bit grey pixel by pixel, the straightener, the result
// turned back to 4 bits pixel by pixel for 4-bit input, and the working
// copies made pixel by pixel.
TEST(FastForms, PreparedDocumentsOfSyntheticCards) {
    ASSERT_TRUE(sievra::library().loaded) << "the straightener must be found when the program starts";
    struct Case {
        int dpi, depth;
        double skew, back_skew;
        std::uint32_t seed;
    };
    // clang-format off
    const Case cases[] = {
        {300, 4, 0, 0, 3}, {300, 4, 2.5, -1.5, 4}, {200, 4, -3, 2, 5}, {300, 8, 1.5, 0, 6},
        {200, 24, 0, 2, 7}, {300, 24, -2, 0, 8},   {200, 32, 1, -1, 9},
    };
    // clang-format on
    const sievra::Straightener& straightener = sievra::library().straightener;
    for (const Case& c : cases) {
        fixtures::PerforatedCardSpec spec;
        spec.dpi = c.dpi;
        spec.lines = {"KR2468"};
        spec.skew_deg = c.skew;
        spec.back_skew_deg = c.back_skew;
        spec.seed = c.seed;
        const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
        const fixtures::DibPtr front = fixtures::to_dib(card.front.page, c.depth);
        const fixtures::DibPtr back = fixtures::to_dib(card.back.page, c.depth);
        const std::string what =
            std::to_string(c.dpi) + " dpi " + std::to_string(c.depth) + "-bit seed " + std::to_string(c.seed);
        int rc = 1;
        DocProcInstance* proc = SV_CreateDocProcInstance(front.get(), back.get(), &rc);
        ASSERT_NE(proc, nullptr) << what;
        EXPECT_EQ(rc, 0) << what;
        const BITMAPINFOHEADER* sides[2] = {front.get(), back.get()};
        const BITMAPINFOHEADER* images[2] = {proc->front_image, proc->back_image};
        const sievra::WorkingImage* works[2] = {proc->front_work, proc->back_work};
        for (int side = 0; side < 2; ++side) {
            const BITMAPINFOHEADER* input = sides[side];
            DibPtr grey8 = plain_grey(input, 8);
            std::uint8_t work[512] = {};
            SkewParams params;
            sievra::fill_skew_params(params, input->biXPelsPerMeter, input->biYPelsPerMeter, work);
            std::uint8_t* rows =
                straightener.straighten(common::pixel_rows(grey8.get()), grey8->biWidth, grey8->biHeight, 0, &params);
            ASSERT_NE(rows, nullptr) << what;
            DibPtr straight(
                common::new_dib(params.width, params.height, 8, input->biXPelsPerMeter, input->biYPelsPerMeter));
            std::memcpy(common::pixel_rows(straight.get()), rows, rows_bytes(straight.get()));
            straightener.release(rows);
            if (c.depth == 4) straight = plain_grey(straight.get(), 4);
            expect_same_dib(images[side], straight.get(), (what + (side ? " back" : " front")).c_str());
            const std::vector<std::uint8_t> plain = plain_working_pixels(straight.get());
            ASSERT_EQ(static_cast<std::size_t>(works[side]->width()) * works[side]->height() * 3, plain.size());
            EXPECT_EQ(std::memcmp(works[side]->pixels, plain.data(), plain.size()), 0)
                << what << (side ? " back" : " front") << " working copy";
        }
        SV_CloseDocProcInstance(proc);
    }
}

// The correlation grid computed with a pixel read per pixel pair.
sievra::CorrelationGrid plain_correlate(const sievra::WorkingImage& cut, const sievra::WorkingImage& hole) {
    sievra::CorrelationGrid grid;
    const int tw = hole.width();
    const int th = hole.height();
    if (!grid.make_cells(cut.width() - tw + 1, cut.height() - th + 1)) return grid;
    const double n = static_cast<double>(tw) * th;
    std::int64_t sum_t = 0, sum_tt = 0;
    for (int j = 0; j < th; ++j)
        for (int i = 0; i < tw; ++i) {
            sum_t += hole.read(i, j);
            sum_tt += static_cast<std::int64_t>(hole.read(i, j)) * hole.read(i, j);
        }
    const double mean_t = sum_t / n;
    const double var_t = sum_tt / n - mean_t * mean_t;
    for (int y = 0; y < grid.ny; ++y)
        for (int x = 0; x < grid.nx; ++x) {
            std::int64_t sum_c = 0, sum_cc = 0, sum_ct = 0;
            for (int j = 0; j < th; ++j)
                for (int i = 0; i < tw; ++i) {
                    const int c = cut.read(x + i, y + j);
                    sum_c += c;
                    sum_cc += static_cast<std::int64_t>(c) * c;
                    sum_ct += static_cast<std::int64_t>(c) * hole.read(i, j);
                }
            const double mean_c = sum_c / n;
            const double var_c = sum_cc / n - mean_c * mean_c;
            sievra::HoleCandidate& cell = grid.at(x, y);
            cell.mean_image = static_cast<float>(mean_c);
            cell.mean_template = static_cast<float>(mean_t);
            cell.sd_image = static_cast<float>(std::sqrt(std::max(0.0, var_c)));
            cell.sd_template = static_cast<float>(std::sqrt(std::max(0.0, var_t)));
            const bool flat_c = sum_cc * static_cast<std::int64_t>(n) == sum_c * sum_c;
            const bool flat_t = sum_tt * static_cast<std::int64_t>(n) == sum_t * sum_t;
            if (!flat_c && !flat_t)
                cell.correlation =
                    static_cast<float>((sum_ct / n - mean_c * mean_t) / (std::sqrt(var_c) * std::sqrt(var_t)));
            else cell.correlation = flat_c && flat_t ? 1.0f : 0.0f;
            cell.x0 = x;
            cell.x1 = x + tw - 1;
            cell.y0 = y;
            cell.y1 = y + th - 1;
        }
    return grid;
}

// Cut-outs around every character of synthetic cards (and past the image
// edge, where the cut-out reads 0), at both resolutions and at 4 and 8 bits.
TEST(FastForms, CorrelationGridsOfCardCutOuts) {
    ASSERT_TRUE(sievra::library().loaded);
    struct Case {
        int dpi, depth;
        std::uint32_t seed;
    };
    for (const Case& c : {Case{300, 8, 11}, Case{200, 8, 12}, Case{300, 4, 13}, Case{200, 4, 14}}) {
        fixtures::PerforatedCardSpec spec;
        spec.dpi = c.dpi;
        spec.lines = {"W0/8"};
        spec.seed = c.seed;
        const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
        const fixtures::DibPtr front = fixtures::to_dib(card.front.page, c.depth);
        WorkingImagePtr work(sievra::make_working_image(front.get()));
        ASSERT_NE(work, nullptr);
        const sievra::WorkingImage& hole = *sievra::library().hole_templates[c.dpi == 300 ? 1 : 0];
        std::vector<std::array<int, 4>> boxes;  // x0, x1, y0, y1 in storage order
        for (const fixtures::DrawnChar& ch : card.front.chars) {
            const int bottom = work->height() - 1 - static_cast<int>(ch.y1);
            boxes.push_back({static_cast<int>(ch.x0) - 2, static_cast<int>(ch.x1) + 2, bottom - 2,
                             work->height() - 1 - static_cast<int>(ch.y0) + 2});
        }
        boxes.push_back({-5, 20, -3, 18});
        boxes.push_back({work->width() - 15, work->width() + 4, work->height() - 12, work->height() + 6});
        boxes.push_back({0, hole.width() - 2, 0, 30});  // narrower than the template
        for (const auto& b : boxes) {
            WorkingImagePtr cut(sievra::cut_out(*work, b[0], b[1], b[2], b[3]));
            ASSERT_NE(cut, nullptr);
            sievra::CorrelationGrid fast;
            ASSERT_TRUE(sievra::correlate(*cut, hole, fast));
            const sievra::CorrelationGrid plain = plain_correlate(*cut, hole);
            const std::string what = std::to_string(c.dpi) + " dpi " + std::to_string(c.depth) + "-bit box " +
                                     std::to_string(b[0]) + "," + std::to_string(b[2]);
            ASSERT_EQ(fast.nx, plain.nx) << what;
            ASSERT_EQ(fast.ny, plain.ny) << what;
            ASSERT_EQ(fast.cells().size(), plain.cells().size()) << what;
            if (!plain.cells().empty()) {
                EXPECT_EQ(std::memcmp(fast.cells().data(), plain.cells().data(),
                                      plain.cells().size() * sizeof(sievra::HoleCandidate)),
                          0)
                    << what;
            }
        }
    }
}

}  // namespace
