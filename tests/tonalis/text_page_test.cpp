// Text pages scanned under uneven light with a stain come out as black text
// on white paper, at 200 and 300 dpi, exactly as the literal chain has them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "literal_chain.h"
#include "test_pages.h"
#include "tonalis.h"

namespace {

struct Quality {
    double ink_recovered;  // share of the clean page's ink pixels that come out black
    double paper_white;    // share of the clean page's paper pixels that come out white
    double all_ink;        // the same over every pixel, stroke rims included
    double all_paper;
};

Quality measure(const cv::Mat& clean, const cv::Mat& decision) {
    // Ink is the dark half of the clean page; the anti-aliased rim of each
    // stroke (one pixel either side of the 50 % edge) is left out.
    const cv::Mat ink = clean < 128;
    cv::Mat core_ink, near_ink;
    cv::erode(ink, core_ink, cv::Mat());
    cv::dilate(ink, near_ink, cv::Mat());
    const cv::Mat paper = near_ink == 0;
    const double ink_total = cv::countNonZero(core_ink);
    const double paper_total = cv::countNonZero(paper);
    const double ink_black = cv::countNonZero(core_ink & (decision == 0));
    const double paper_white = cv::countNonZero(paper & (decision == 255));
    const double all_ink = cv::countNonZero(ink & (decision == 0)) / double(cv::countNonZero(ink));
    const double all_paper = cv::countNonZero((ink == 0) & (decision == 255)) / double(cv::countNonZero(ink == 0));
    return {ink_black / ink_total, paper_white / paper_total, all_ink, all_paper};
}

struct TextCase {
    int dpi;
    int width, height;
    std::uint32_t seed;
};

TEST(TextPages, UnevenLightAndAStainGiveBlackTextOnWhite) {
    // About a third of an A4 page each: the full width, a band of lines.
    const TextCase cases[] = {{200, 1654, 700, 1}, {300, 2480, 1000, 2}};
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.dpi);
        const cv::Mat clean = tonalis_test::clean_text_page(c.width, c.height, c.dpi, c.seed);
        const cv::Mat scan = tonalis_test::uneven_scan(clean, c.seed);
        std::vector<std::uint8_t> block = tonalis_test::grey_dib(scan, c.dpi == 300 ? 11811 : 7874);
        BITMAPINFOHEADER* out = nullptr;
        ASSERT_EQ(DOvuridi(tonalis_test::header_of(block), 0, 0.0, &out), 0);
        ASSERT_NE(out, nullptr);
        const cv::Mat decision = tonalis_test::unpack_1bit(out);
        std::free(out);
        // The export's page is the literal chain's, bit for bit, at the
        // real resolution and in strips on the default threads.
        EXPECT_EQ(cv::countNonZero(decision != tonalis::binarize_reference(scan)), 0);
        const Quality q = measure(clean, decision);
        std::printf(
            "  %d dpi, %dx%d: ink recovered %.2f %%, paper kept white %.2f %% "
            "(rims included: %.2f %%, %.2f %%)\n",
            c.dpi, c.width, c.height, 100 * q.ink_recovered, 100 * q.paper_white, 100 * q.all_ink, 100 * q.all_paper);
        if (const char* dump = std::getenv("TONALIS_TEST_DUMP")) {
            cv::imwrite(std::string(dump) + "/scan_" + std::to_string(c.dpi) + ".png", scan);
            cv::imwrite(std::string(dump) + "/binarized_" + std::to_string(c.dpi) + ".png", decision);
        }
        EXPECT_GT(q.ink_recovered, 0.95);
        EXPECT_GT(q.paper_white, 0.99);
    }
}

}  // namespace
