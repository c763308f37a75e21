// DOvuridi against the plain double-precision model: bit for bit, except
// where the model's unrounded threshold sits on a rounding tie (then the
// last bits of either computation decide); every such pixel is named.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "literal_chain.h"
#include "pass_images.h"
#include "plain_model.h"
#include "test_pages.h"
#include "tonalis.h"

namespace {

using tonalis_test::plain_binarize;
using tonalis_test::PlainResult;

// How close to a half an unrounded threshold must be for rounding to be
// decided by floating-point noise: far above the 1e-12 of either
// computation, far below the 1/810 a genuine threshold keeps from a half.
constexpr double kTieDistance = 1e-9;

bool near_tie(double v) { return std::abs(v - std::floor(v) - 0.5) < kTieDistance; }

cv::Mat run_export(const cv::Mat& grey) {
    std::vector<std::uint8_t> block = tonalis_test::grey_dib(grey);
    BITMAPINFOHEADER* out = nullptr;
    EXPECT_EQ(DOvuridi(tonalis_test::header_of(block), 0, 0.0, &out), 0);
    if (out == nullptr) return {};
    cv::Mat pixels = tonalis_test::unpack_1bit(out);
    std::free(out);
    return pixels;
}

struct Page {
    std::string name;
    cv::Mat grey;
};

TEST(PlainModel, ExportAgreesBitForBitOrOnlyAtNamedRoundingTies) {
    // clang-format off
    std::vector<Page> pages = {
        {"random 150x110", tonalis_test::random_page(150, 110, 3)},
        {"random 61x47", tonalis_test::random_page(61, 47, 8)},
        {"uniform 180", cv::Mat(40, 50, CV_8UC1, cv::Scalar(180))},
        {"uniform 2", cv::Mat(20, 20, CV_8UC1, cv::Scalar(2))},
    };
    // clang-format on
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        const int dpi = seed == 2 ? 200 : 300;
        const cv::Mat clean = tonalis_test::clean_text_page(320, 240, dpi, seed);
        pages.push_back({"text page #" + std::to_string(seed), tonalis_test::uneven_scan(clean, seed)});
    }
    pages.push_back({"clean text", tonalis_test::clean_text_page(300, 200, 300, 7)});

    int ties_seen = 0;
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        const PlainResult model = plain_binarize(page.grey);
        const int w = page.grey.cols;

        // Stage by stage where the stages are exact.
        const cv::Mat boosted = tonalis_test::fast_boost(page.grey);
        ASSERT_EQ(cv::countNonZero(boosted != model.boosted), 0) << "contrast boost";
        tonalis::PaperTally tally;
        const cv::Mat mask = tonalis_test::fast_mask(boosted, tally);
        int mask_faults = 0;
        for (int i = 0; i < static_cast<int>(mask.total()); ++i) {
            if (mask.data[i] == model.mask.data[i]) continue;
            if (near_tie(model.mask_value[i])) {
                ++ties_seen;
                std::printf(
                    "  %s: mask pixel (%d,%d) differs at a rounding tie of the "
                    "threshold %.12f (grey %d); the rest of the page follows "
                    "another mask\n",
                    page.name.c_str(), i % w, i / w, model.mask_value[i], int(boosted.data[i]));
            } else {
                ++mask_faults;
            }
        }
        ASSERT_EQ(mask_faults, 0) << "mask differs away from any rounding tie";
        if (cv::countNonZero(mask != model.mask) != 0) continue;

        // The whole export.
        const cv::Mat decision = run_export(page.grey);
        ASSERT_FALSE(decision.empty());
        int faults = 0;
        for (int i = 0; i < static_cast<int>(decision.total()); ++i) {
            if (decision.data[i] == model.decision.data[i]) continue;
            if (near_tie(model.final_value[i])) {
                ++ties_seen;
                std::printf(
                    "  %s: pixel (%d,%d) differs at a rounding tie of the final "
                    "threshold %.12f (grey %d)\n",
                    page.name.c_str(), i % w, i / w, model.final_value[i], int(model.boosted.data[i]));
            } else {
                ++faults;
                if (faults <= 5) {
                    ADD_FAILURE() << "pixel (" << i % w << "," << i / w << "): grey " << int(model.boosted.data[i])
                                  << ", model threshold " << model.final_value[i] << ", G " << model.paper_mean
                                  << ", D2 " << model.ink_contrast;
                }
            }
        }
        EXPECT_EQ(faults, 0);
    }
    std::printf("  pixels decided by a rounding tie: %d\n", ties_seen);
}

}  // namespace
