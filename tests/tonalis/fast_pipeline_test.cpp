// The passes DOvuridi runs against the literal chain of OpenCV operations,
// stage by stage and whole, on many pages: no pixel may differ.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "literal_chain.h"
#include "page_image.h"
#include "pass_images.h"
#include "pipeline/background_rules.h"
#include "pipeline/bit_rows.h"
#include "pipeline/exact_background.h"
#include "test_pages.h"

namespace {

using namespace tonalis;
using tonalis_test::clean_text_page;
using tonalis_test::random_page;
using tonalis_test::uneven_scan;

struct NamedPage {
    std::string name;
    cv::Mat grey;
};

// Pages of every kind the decision meets: noise, text under bad light,
// flat and nearly flat areas (where the variance is near 0), hard edges,
// sparse dots, and sizes smaller than the windows.
std::vector<NamedPage> test_pages() {
    std::vector<NamedPage> pages;
    const cv::Size sizes[] = {{1, 1}, {1, 40}, {40, 1}, {2, 2}, {7, 2}, {2, 7}, {3, 7}, {9, 9}, {10, 11}, {33, 17}};
    for (const cv::Size& s : sizes) {
        pages.push_back({"random " + std::to_string(s.width) + "x" + std::to_string(s.height),
                         random_page(s.width, s.height, s.area())});
    }
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        pages.push_back({"random 120x90 #" + std::to_string(seed), random_page(120, 90, seed)});
    }
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const int dpi = seed % 2 ? 300 : 200;
        const cv::Mat clean = clean_text_page(260 + 10 * seed, 150 + 20 * seed, dpi, seed);
        pages.push_back({"text #" + std::to_string(seed), uneven_scan(clean, seed)});
        pages.push_back({"clean text #" + std::to_string(seed), clean});
    }
    for (int level : {0, 1, 2, 3, 77, 128, 254, 255}) {
        pages.push_back({"uniform " + std::to_string(level), cv::Mat(23, 31, CV_8UC1, cv::Scalar(level))});
    }
    {
        cv::Mat ramp(64, 256, CV_8UC1);
        for (int x = 0; x < 256; ++x) ramp.col(x).setTo(x);
        pages.push_back({"ramp", ramp});
        cv::Mat steps(70, 90, CV_8UC1);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x) steps.at<std::uint8_t>(y, x) = ((x / 5 + y / 7) % 2) ? 200 : 60;
        pages.push_back({"checks", steps});
        cv::Mat near_flat = random_page(80, 60, 99);
        near_flat = near_flat / 128 + 180;  // 180 or 181
        pages.push_back({"near flat", near_flat});
        cv::Mat dots(100, 100, CV_8UC1, cv::Scalar(240));
        cv::RNG rng(7);
        for (int i = 0; i < 60; ++i)
            dots.at<std::uint8_t>(rng.uniform(0, 100), rng.uniform(0, 100)) = rng.uniform(0, 120);
        pages.push_back({"dots", dots});
        cv::Mat binary = random_page(96, 64, 11) > 128;
        pages.push_back({"binary noise", binary});
    }
    return pages;
}

int differing(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.type() != b.type()) return -1;
    return cv::countNonZero(a != b);
}

// The literal chain's intermediate images of one page.
struct LiteralStages {
    cv::Mat boosted, mask;
    std::uint8_t paper_mean = 0;
    cv::Mat background;  // 64-bit surface
};

LiteralStages literal_stages(const cv::Mat& grey) {
    LiteralStages s;
    s.boosted = boost_contrast(grey);
    s.mask = sauvola_mask(s.boosted, local_mean_sd(s.boosted, kWindow), kSauvolaRange, kSauvolaK);
    cv::Mat paper;
    cv::bitwise_and(s.boosted, s.mask, paper);
    s.paper_mean = truncated_mean(cv::sum(paper)[0], cv::countNonZero(s.mask));
    cv::Mat estimate = s.boosted.clone();
    estimate.setTo(s.paper_mean, s.mask == 0);
    estimate.convertTo(s.background, CV_64F);
    const double sigma = gaussian_sigma(kWindow);
    cv::GaussianBlur(s.background, s.background, cv::Size(kWindow, kWindow), sigma, sigma, cv::BORDER_REFLECT_101);
    return s;
}

TEST(FastPasses, BoostAndMaskMatchTheLiteralFiltersOnEveryPage) {
    for (const NamedPage& page : test_pages()) {
        SCOPED_TRACE(page.name);
        const cv::Mat boosted = tonalis_test::fast_boost(page.grey);
        EXPECT_EQ(differing(boosted, boost_contrast(page.grey)), 0);
        PaperTally tally;
        const cv::Mat fast = tonalis_test::fast_mask(boosted, tally);
        const cv::Mat literal = sauvola_mask(boosted, local_mean_sd(boosted, kWindow), kSauvolaRange, kSauvolaK);
        EXPECT_EQ(differing(fast, literal), 0);
        cv::Mat paper;
        cv::bitwise_and(boosted, literal, paper);
        EXPECT_EQ(tally.count, cv::countNonZero(literal));
        EXPECT_EQ(static_cast<double>(tally.grey_sum), cv::sum(paper)[0]);
    }
}

TEST(FastPasses, SurfaceStaysWithinItsBoundAndTheInkContrastIsExact) {
    for (const NamedPage& page : test_pages()) {
        SCOPED_TRACE(page.name);
        const LiteralStages s = literal_stages(page.grey);
        const tonalis_test::FastSurface fast = tonalis_test::fast_surface(s.boosted, s.mask, s.paper_mean);
        double worst = 0;
        for (int y = 0; y < s.background.rows; ++y) {
            for (int x = 0; x < s.background.cols; ++x) {
                const double stored = fast.surface[static_cast<std::size_t>(y) * s.background.cols + x] / 256.0;
                worst = std::max(worst, std::abs(stored - s.background.at<double>(y, x)));
            }
        }
        // Rounding to 1/256 and the single-precision error.
        EXPECT_LE(worst, 1.0 / 512 + 3.5e-4);
        cv::Mat rounded, contrast;
        s.background.convertTo(rounded, CV_8U);
        cv::subtract(rounded, s.boosted, contrast);
        contrast.setTo(0, s.mask);
        EXPECT_EQ(static_cast<double>(fast.contrast), cv::sum(contrast)[0]);
    }
}

TEST(ExactBackground, RoundedSurfaceAndDecisionsAreTheLiteralOnesEverywhere) {
    std::vector<NamedPage> pages = test_pages();
    // Flat pages put every pixel on a tie of the decision: 5 * 0.9 = 4.5,
    // and the literal surface's last bits decide (OpenCV's own filter).
    pages.push_back({"flat 5", cv::Mat(20, 24, CV_8UC1, cv::Scalar(5))});
    pages.push_back({"flat 5 in noise", [] {
                         cv::Mat m = random_page(40, 30, 17);
                         m(cv::Rect(8, 6, 20, 15)).setTo(5);
                         return m;
                     }()});
    for (const NamedPage& page : pages) {
        SCOPED_TRACE(page.name);
        const LiteralStages s = literal_stages(page.grey);
        std::vector<std::uint8_t> bits = tonalis_test::packed(s.mask);
        const BitRows mask{bits.data(), (static_cast<std::size_t>(s.mask.cols) + 7) / 8};
        const BlurKernels kernels(s.boosted.size());
        ExactBackground exact(s.boosted, mask, s.paper_mean, kernels);
        int faults = 0;
        for (const double factor : {1.0, 0.9, 0.5, -2.0}) {
            for (int y = 0; y < s.boosted.rows; ++y) {
                for (int x = 0; x < s.boosted.cols; ++x) {
                    const double b = s.background.at<double>(y, x);
                    faults += exact.rounded(x, y) != cv::saturate_cast<std::uint8_t>(b);
                    const bool white = s.boosted.at<std::uint8_t>(y, x) > cv::saturate_cast<std::uint8_t>(b * factor);
                    faults += exact.white(x, y, factor) != white;
                }
            }
        }
        EXPECT_EQ(faults, 0);
    }
}

void expect_whole_pipelines_agree() {
    for (const NamedPage& page : test_pages()) {
        SCOPED_TRACE(page.name);
        EXPECT_EQ(differing(binarize_page_image(page.grey), binarize_reference(page.grey)), 0);
    }
}

TEST(FastPipeline, AgreesWithTheLiteralPipelineOnOneThread) {
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    expect_whole_pipelines_agree();
    cv::setNumThreads(threads);
}

TEST(FastPipeline, AgreesWithTheLiteralPipelineInStrips) {
    // Four threads give up to sixteen strips, each restarting its window.
    const int threads = cv::getNumThreads();
    cv::setNumThreads(4);
    expect_whole_pipelines_agree();
    const cv::Mat tall = uneven_scan(clean_text_page(200, 1200, 300, 21), 21);
    EXPECT_EQ(differing(binarize_page_image(tall), binarize_reference(tall)), 0);
    cv::setNumThreads(threads);
}

TEST(BackgroundRules, MeansTruncateAndAnEmptyCountGivesZero) {
    EXPECT_EQ(truncated_mean(0, 0), 0);
    EXPECT_EQ(truncated_mean(599, 3), 199);
    EXPECT_EQ(truncated_mean(600, 3), 200);
    EXPECT_EQ(truncated_mean(255.0 * 7, 7), 255);
    EXPECT_DOUBLE_EQ(background_factor(200, 40, 0.5), 0.9);
    EXPECT_DOUBLE_EQ(gaussian_sigma(9), 1.7);
}

}  // namespace
