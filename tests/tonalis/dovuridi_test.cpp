// The export: input checks, the output block and the page edge cases.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "literal_chain.h"
#include "pipeline/binarize_dib.h"
#include "pipeline/pipeline.h"
#include "test_pages.h"
#include "tonalis.h"

namespace {

using tonalis_test::grey_dib;
using tonalis_test::header_of;
using tonalis_test::unpack_1bit;

struct Output {
    BITMAPINFOHEADER* dib = nullptr;
    ~Output() { std::free(dib); }
};

int binarize(std::vector<std::uint8_t>& block, Output& out, int any_int = 0, double any_double = 0) {
    return DOvuridi(header_of(block), any_int, any_double, &out.dib);
}

struct BadHeader {
    const char* what;
    void (*spoil)(BITMAPINFOHEADER&);
};

TEST(DOvuridiInput, RefusesUnacceptableImagesAndLeavesTheOutputAlone) {
    // clang-format off
    const BadHeader cases[] = {
        {"depth 1", [](BITMAPINFOHEADER& h) { h.biBitCount = 1; }},
        {"depth 24", [](BITMAPINFOHEADER& h) { h.biBitCount = 24; }},
        {"depth 16", [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }},
        {"width 0", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -5; }},
        {"height 0", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"negative height", [](BITMAPINFOHEADER& h) { h.biHeight = -12; }},
        {"no pixel rows", [](BITMAPINFOHEADER& h) { h.biSizeImage = 0; }},
        {"more pixels than an int counts",
         [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 50000; }},
        {"widest and tallest",
         [](BITMAPINFOHEADER& h) {
             h.biWidth = h.biHeight = std::numeric_limits<std::int32_t>::max();
         }},
    };
    // clang-format on
    for (const BadHeader& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> block = grey_dib(cv::Mat(12, 10, CV_8UC1, cv::Scalar(200)));
        c.spoil(*header_of(block));
        auto* sentinel = reinterpret_cast<BITMAPINFOHEADER*>(&block);
        BITMAPINFOHEADER* out = sentinel;
        EXPECT_EQ(DOvuridi(header_of(block), 0, 0.0, &out), TONALIS_BAD_IMAGE);
        EXPECT_EQ(out, sentinel);
    }
    BITMAPINFOHEADER* out = nullptr;
    EXPECT_EQ(DOvuridi(nullptr, 0, 0.0, &out), TONALIS_BAD_IMAGE);
    EXPECT_EQ(out, nullptr);
    std::vector<std::uint8_t> block = grey_dib(cv::Mat(4, 4, CV_8UC1, cv::Scalar(9)));
    EXPECT_EQ(DOvuridi(header_of(block), 0, 0.0, nullptr), TONALIS_BAD_IMAGE);
}

// Every malformed layout a caller may hand over, each with its documented
// result: refusals leave *output untouched, acceptances answer a 1-bit page
// of the declared size whose rows lie inside the block (read here in full,
// so ASan would name a short one).
TEST(DOvuridiInput, MalformedInputTableGivesEachCaseItsDocumentedResult) {
    struct Case {
        std::string what;
        void (*spoil)(BITMAPINFOHEADER&, std::uint32_t);
        std::uint32_t value;
        int code;
    };
    std::vector<Case> cases;
    for (std::uint32_t depth = 0; depth <= 64; ++depth) {
        cases.push_back({"depth " + std::to_string(depth),
                         [](BITMAPINFOHEADER& h, std::uint32_t v) { h.biBitCount = static_cast<std::uint16_t>(v); },
                         depth, depth == 8 ? 0 : TONALIS_BAD_IMAGE});
    }
    for (std::uint32_t compression : {1u, 2u, 3u, 4u, 5u, 0xffffffffu}) {
        cases.push_back({"compression " + std::to_string(compression),
                         [](BITMAPINFOHEADER& h, std::uint32_t v) { h.biCompression = v; }, compression,
                         TONALIS_BAD_IMAGE});
    }
    const auto width = [](BITMAPINFOHEADER& h, std::uint32_t v) { h.biWidth = static_cast<std::int32_t>(v); };
    const auto height = [](BITMAPINFOHEADER& h, std::uint32_t v) { h.biHeight = static_cast<std::int32_t>(v); };
    for (std::int32_t bad : {0, -1, -10, std::numeric_limits<std::int32_t>::min()}) {
        cases.push_back({"width " + std::to_string(bad), width, static_cast<std::uint32_t>(bad), TONALIS_BAD_IMAGE});
        cases.push_back({"height " + std::to_string(bad), height, static_cast<std::uint32_t>(bad), TONALIS_BAD_IMAGE});
    }
    const auto size_image = [](BITMAPINFOHEADER& h, std::uint32_t v) { h.biSizeImage = v; };
    cases.push_back({"biSizeImage 0", size_image, 0, TONALIS_BAD_IMAGE});
    cases.push_back({"biSizeImage one byte", size_image, 1, 0});
    cases.push_back({"biSizeImage a row short", size_image, 12 * 11, 0});
    cases.push_back({"biSizeImage one byte short", size_image, 12 * 12 - 1, 0});
    cases.push_back({"biSizeImage a row long", size_image, 12 * 13, 0});
    cases.push_back({"biSizeImage huge", size_image, 0xffffffffu, 0});
    const auto resolution = [](BITMAPINFOHEADER& h, std::uint32_t v) {
        h.biXPelsPerMeter = static_cast<std::int32_t>(v);
        h.biYPelsPerMeter = 0;
    };
    for (std::int32_t ppm :
         {0, -1, 1, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        cases.push_back({"resolution " + std::to_string(ppm), resolution, static_cast<std::uint32_t>(ppm), 0});
    }
    // Sizes beyond the pixel limit are refused before anything is allocated,
    // however little the block holds.
    cases.push_back({"46340 x 46340 in a small block",
                     [](BITMAPINFOHEADER& h, std::uint32_t) { h.biWidth = h.biHeight = 46340; }, 0, TONALIS_BAD_IMAGE});
    cases.push_back({"one pixel over the limit",
                     [](BITMAPINFOHEADER& h, std::uint32_t) {
                         h.biWidth = 1;
                         h.biHeight = TONALIS_MAX_PIXELS + 1;
                     },
                     0, TONALIS_BAD_IMAGE});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 10 x 12 pixels, rows of 12 bytes; the block ends where the rows do
        // (or where a shorter biSizeImage says).
        std::vector<std::uint8_t> block = grey_dib(tonalis_test::random_page(10, 12, 3), 7874);
        BITMAPINFOHEADER& h = *header_of(block);
        c.spoil(h, c.value);
        if (h.biSizeImage != 0 && h.biSizeImage < 12 * 12) block.resize(1064 + h.biSizeImage);
        const BITMAPINFOHEADER declared = h;
        auto* sentinel = reinterpret_cast<BITMAPINFOHEADER*>(&block);
        BITMAPINFOHEADER* out = sentinel;
        ASSERT_EQ(DOvuridi(header_of(block), 0, 0.0, &out), c.code);
        if (c.code != 0) {
            EXPECT_EQ(out, sentinel);
            continue;
        }
        ASSERT_NE(out, nullptr);
        ASSERT_NE(out, sentinel);
        EXPECT_EQ(out->biBitCount, 1);
        EXPECT_EQ(out->biWidth, declared.biWidth);
        EXPECT_EQ(out->biHeight, declared.biHeight);
        EXPECT_EQ(out->biXPelsPerMeter, declared.biXPelsPerMeter);
        EXPECT_EQ(out->biYPelsPerMeter, declared.biXPelsPerMeter);
        EXPECT_EQ(out->biSizeImage, 12u * 4);
        unsigned sum = 0;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(out);
        for (std::size_t i = 0; i < 48 + out->biSizeImage; ++i) sum += bytes[i];
        EXPECT_GT(sum, 0u);
        std::free(out);
    }
}

bool throws_opencv_error(const cv::Mat&, const tonalis::BitRows&) {
    CV_Error(cv::Error::StsNoMem, "no memory for a working image");
}
bool throws_bad_alloc(const cv::Mat&, const tonalis::BitRows&) { throw std::bad_alloc(); }
bool throws_anything(const cv::Mat&, const tonalis::BitRows&) { throw 42; }
bool decides_nothing(const cv::Mat&, const tonalis::BitRows&) { return false; }
bool throws_half_way(const cv::Mat& grey, const tonalis::BitRows& out) {
    for (int y = 0; y < grey.rows / 2; ++y) out.row(y)[0] = 0xff;
    throw std::runtime_error("half way");
}

TEST(DOvuridiInput, FailuresInsideThePipelineBecomeCodesNotExceptions) {
    struct Case {
        const char* what;
        tonalis::Decision decide;
        int code;
    };
    // clang-format off
    const Case cases[] = {
        {"OpenCV error", throws_opencv_error, TONALIS_PROCESSING_FAILED},
        {"out of memory", throws_bad_alloc, TONALIS_PROCESSING_FAILED},
        {"anything else thrown", throws_anything, TONALIS_PROCESSING_FAILED},
        {"thrown after writing half the rows", throws_half_way, TONALIS_PROCESSING_FAILED},
        {"empty decision", decides_nothing, TONALIS_BAD_IMAGE},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> block = grey_dib(cv::Mat(8, 8, CV_8UC1, cv::Scalar(100)));
        auto* sentinel = reinterpret_cast<BITMAPINFOHEADER*>(&block);
        BITMAPINFOHEADER* out = sentinel;
        // (The answer's block is released on every failure: ASan's leak
        // check would name it.)
        EXPECT_EQ(tonalis::binarize_dib(header_of(block), &out, c.decide), c.code);
        EXPECT_EQ(out, sentinel);
    }
}

TEST(DOvuridiOutput, HeaderColourTableAndBlockAsDocumented) {
    const cv::Mat page = tonalis_test::uneven_scan(tonalis_test::clean_text_page(203, 77, 200, 4), 4);
    std::vector<std::uint8_t> block = grey_dib(page, 7874);
    const std::size_t input_rows = header_of(block)->biSizeImage;
    Output out;
    ASSERT_EQ(binarize(block, out), 0);
    ASSERT_NE(out.dib, nullptr);
    const BITMAPINFOHEADER& h = *out.dib;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 203);
    EXPECT_EQ(h.biHeight, 77);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 1);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 77u * 28);  // 203 pixels: 7 words of 32 bits a row
    EXPECT_EQ(h.biXPelsPerMeter, 7874);
    EXPECT_EQ(h.biYPelsPerMeter, 7874);
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biClrImportant, 0u);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out.dib);
    const std::uint8_t table[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    EXPECT_EQ(std::memcmp(bytes + 40, table, 8), 0);
    // The block holds the input's pixel size plus 7000 bytes; everything
    // after the 1-bit rows is zero (reading it is in bounds under ASan).
    const std::size_t block_bytes = input_rows + 7000;
    std::size_t nonzero = 0;
    for (std::size_t i = 48 + h.biSizeImage; i < block_bytes; ++i) nonzero += bytes[i] != 0;
    EXPECT_EQ(nonzero, 0u);
}

TEST(DOvuridiOutput, BlockIsNeverSmallerThanTheBilevelImage) {
    // biSizeImage covers one row of 1000 pixels: 1000 + 7000 bytes would not
    // hold the 200 rows of 128 bytes of the 1-bit image.
    std::vector<std::uint8_t> block = grey_dib(cv::Mat(200, 1000, CV_8UC1, cv::Scalar(1)), 11811, 1000);
    block.resize(1064 + 1000);
    Output out;
    ASSERT_EQ(binarize(block, out), 0);
    ASSERT_NE(out.dib, nullptr);
    EXPECT_EQ(out.dib->biSizeImage, 200u * 128);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out.dib);
    EXPECT_EQ(bytes[48 + 200 * 128 - 1], 0);  // the top row is black, and in bounds
}

struct UniformCase {
    int level;
    bool white;
};

TEST(DOvuridiPages, UniformPagesOfLevelsOneAndTwoAreWhiteOthersBlack) {
    const UniformCase cases[] = {{0, false},  {1, true},    {2, true},    {3, false},   {4, false},
                                 {50, false}, {128, false}, {200, false}, {254, false}, {255, false}};
    for (const UniformCase& c : cases) {
        SCOPED_TRACE(c.level);
        std::vector<std::uint8_t> block = grey_dib(cv::Mat(40, 37, CV_8UC1, cv::Scalar(c.level)));
        Output out;
        ASSERT_EQ(binarize(block, out), 0);
        const cv::Mat pixels = unpack_1bit(out.dib);
        EXPECT_EQ(cv::countNonZero(pixels), c.white ? 40 * 37 : 0);
    }
}

TEST(DOvuridiPages, OneBlackDotStaysBlackOnWhitePaper) {
    struct Dot {
        int x, y;
    };
    const Dot dots[] = {{20, 15}, {0, 0}, {39, 29}, {3, 28}};
    for (const Dot& d : dots) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y);
        cv::Mat page(30, 40, CV_8UC1, cv::Scalar(230));
        page.at<std::uint8_t>(d.y, d.x) = 10;
        std::vector<std::uint8_t> block = grey_dib(page);
        Output out;
        ASSERT_EQ(binarize(block, out), 0);
        const cv::Mat pixels = unpack_1bit(out.dib);
        EXPECT_EQ(pixels.at<std::uint8_t>(d.y, d.x), 0);
        EXPECT_EQ(cv::countNonZero(pixels), 30 * 40 - 1);
    }
}

TEST(DOvuridiPages, TheIntAndDoubleArgumentsChangeNothing) {
    const cv::Mat page = tonalis_test::uneven_scan(tonalis_test::clean_text_page(150, 90, 300, 9), 9);
    std::vector<std::uint8_t> block = grey_dib(page);
    Output first;
    ASSERT_EQ(binarize(block, first), 0);
    const std::size_t bytes = 48 + first.dib->biSizeImage;
    const std::pair<int, double> arguments[] = {
        {1, 1.0},
        {-7, -3.5},
        {std::numeric_limits<int>::max(), 1e300},
        {std::numeric_limits<int>::min(), std::numeric_limits<double>::quiet_NaN()},
        {42, std::numeric_limits<double>::infinity()}};
    for (const auto& [i, d] : arguments) {
        Output other;
        ASSERT_EQ(binarize(block, other, i, d), 0);
        EXPECT_EQ(std::memcmp(first.dib, other.dib, bytes), 0) << i << " " << d;
    }
}

TEST(DOvuridiPages, RowsOfAnyWidthPackLeftmostPixelHighPaddingZero) {
    for (int width : {1, 2, 7, 8, 9, 15, 31, 32, 33, 63, 64, 65, 100}) {
        SCOPED_TRACE(width);
        const cv::Mat page = tonalis_test::random_page(width, 6, width);
        const cv::Mat decision = tonalis::binarize_reference(page);
        std::vector<std::uint8_t> block = grey_dib(page);
        Output out;
        ASSERT_EQ(binarize(block, out), 0);
        const std::size_t stride = (width + 31) / 32 * 4;
        ASSERT_EQ(out.dib->biSizeImage, 6 * stride);
        const auto* rows = reinterpret_cast<const std::uint8_t*>(out.dib) + 48;
        for (int y = 0; y < 6; ++y) {
            for (std::size_t b = 0; b < stride; ++b) {
                std::uint8_t expected = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = static_cast<int>(b) * 8 + bit;
                    if (x < width && decision.at<std::uint8_t>(y, x) == 255) expected |= 0x80 >> bit;
                }
                ASSERT_EQ(rows[y * stride + b], expected) << "row " << y << " byte " << b;
            }
        }
    }
}

TEST(DOvuridiInput, ReadsNoMoreThanBiSizeImageAndTheImageItself) {
    // The rows of a 10 x 12 page fill 144 bytes; a short biSizeImage covers
    // two and a half rows, the rest of the page counts as level 0.
    const cv::Mat page = tonalis_test::random_page(10, 12, 5);
    {
        std::vector<std::uint8_t> block = grey_dib(page, 11811, 12 * 2 + 6);
        block.resize(1064 + 12 * 2 + 6);  // exactly what the header claims
        Output out;
        ASSERT_EQ(binarize(block, out), 0);
        cv::Mat covered = cv::Mat::zeros(12, 10, CV_8UC1);
        page.rowRange(0, 2).copyTo(covered.rowRange(0, 2));
        page.row(2).colRange(0, 6).copyTo(covered.row(2).colRange(0, 6));
        std::vector<std::uint8_t> full = grey_dib(covered);
        Output expected;
        ASSERT_EQ(binarize(full, expected), 0);
        EXPECT_EQ(cv::countNonZero(unpack_1bit(out.dib) != unpack_1bit(expected.dib)), 0);
    }
    {
        // A biSizeImage far beyond the rows: only the rows are read and the
        // output is sized from them.
        const cv::Mat light(12, 10, CV_8UC1, cv::Scalar(1));  // level 1: all white
        std::vector<std::uint8_t> block = grey_dib(light, 11811, 0x7fffffffLL);
        block.resize(1064 + 12 * 12);
        Output out;
        ASSERT_EQ(binarize(block, out), 0);
        EXPECT_EQ(cv::countNonZero(unpack_1bit(out.dib)), 120);
    }
}

}  // namespace

namespace {

TEST(DOvuridiPages, ConcurrentCallsOnDifferentPagesAreIndependent) {
    constexpr int kPages = 4;
    std::vector<std::vector<std::uint8_t>> blocks;
    std::vector<cv::Mat> alone;
    for (int i = 0; i < kPages; ++i) {
        const cv::Mat page =
            tonalis_test::uneven_scan(tonalis_test::clean_text_page(300 + 20 * i, 260, 300, 30 + i), 30 + i);
        blocks.push_back(grey_dib(page));
        Output out;
        ASSERT_EQ(binarize(blocks.back(), out), 0);
        alone.push_back(unpack_1bit(out.dib));
    }
    std::vector<cv::Mat> together(kPages);
    std::vector<std::thread> threads;
    for (int i = 0; i < kPages; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 3; ++round) {
                Output out;
                if (binarize(blocks[i], out) == 0 && out.dib) together[i] = unpack_1bit(out.dib);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kPages; ++i) {
        ASSERT_FALSE(together[i].empty());
        EXPECT_EQ(cv::countNonZero(together[i] != alone[i]), 0) << "page " << i;
    }
}

}  // namespace
