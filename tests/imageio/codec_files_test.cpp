// PNG, JPEG and TIFF through OpenCV: pixels, depth and resolution.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "common/dib.h"
#include "imageio/image_file.h"
#include "resolution.h"
#include "support/fixtures.h"
#include "temp_path.h"

namespace {

fixtures::GreyPage symbol_page(int dpi) {
    auto page = fixtures::blank_page(fixtures::PageSize::Card, dpi);
    fixtures::draw_symbol(page, fixtures::encode_linear(fixtures::Linear::Code128, "SCAN 7"), {});
    page.at(0, 0) = 77;  // a grey that is not black or white, at the top left
    return page;
}

TEST(CodecFiles, LosslessFormatsKeepPixelsAndResolution) {
    for (const char* ext : {"png", "tif"})
        for (int depth : {1, 4, 8, 24, 32}) {
            const TempPath file(std::string("page.") + ext);
            const auto page = symbol_page(200);
            const auto dib = fixtures::to_dib(page, depth);
            ASSERT_EQ(imageio::save_image(file.str(), dib.get()), "") << ext;
            const auto loaded = imageio::load_image(file.str(), 100);
            ASSERT_TRUE(loaded) << loaded.error;
            EXPECT_EQ(loaded.dib->biBitCount, depth >= 24 ? 24 : 8) << ext << " " << depth;
            EXPECT_EQ(loaded.dib->biXPelsPerMeter, 7874) << ext;
            EXPECT_EQ(loaded.dib->biYPelsPerMeter, 7874) << ext;
            EXPECT_EQ(fixtures::from_dib(loaded.dib.get()).pixels, fixtures::from_dib(dib.get()).pixels)
                << ext << " " << depth;
        }
}

TEST(CodecFiles, JpegKeepsResolutionAndRoughPixels) {
    const TempPath file("page.jpg");
    const auto page = symbol_page(300);
    const auto dib = fixtures::to_dib(page, 8);
    ASSERT_EQ(imageio::save_image(file.str(), dib.get()), "");
    const auto loaded = imageio::load_image(file.str());
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.dib->biBitCount, 8);
    EXPECT_EQ(loaded.dib->biXPelsPerMeter, 11811);
    const auto back = fixtures::from_dib(loaded.dib.get());
    ASSERT_EQ(back.pixels.size(), page.pixels.size());
    long total = 0;
    for (std::size_t i = 0; i < page.pixels.size(); ++i) total += std::abs(back.pixels[i] - page.pixels[i]);
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(page.pixels.size()), 4.0);
}

TEST(CodecFiles, FilesWithoutResolutionUseTheFallback) {
    const TempPath file("plain.png");
    cv::Mat grey(20, 30, CV_16UC1, cv::Scalar(65535));
    grey.at<std::uint16_t>(19, 0) = 0;  // bottom-left pixel black
    ASSERT_TRUE(cv::imwrite(file.str(), grey));
    const auto loaded = imageio::load_image(file.str(), 200);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.dib->biBitCount, 8);
    EXPECT_EQ(loaded.dib->biXPelsPerMeter, 7874);
    const std::uint8_t* rows = common::pixel_rows(loaded.dib.get());
    EXPECT_EQ(rows[0], 0);  // 16-bit samples scaled to 8 bits, bottom row first
    EXPECT_EQ(rows[1], 255);
    EXPECT_EQ(imageio::load_image(file.str()).dib->biXPelsPerMeter, 11811);
}

TEST(CodecFiles, ColourWithAlphaBecomes24Bit) {
    const TempPath file("alpha.png");
    cv::Mat bgra(4, 5, CV_8UC4, cv::Scalar(10, 20, 30, 128));
    ASSERT_TRUE(cv::imwrite(file.str(), bgra));
    const auto loaded = imageio::load_image(file.str());
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.dib->biBitCount, 24);
    const std::uint8_t* p = common::pixel_rows(loaded.dib.get());
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 30);
}

TEST(CodecFiles, UnreadableFilesGiveAMessage) {
    EXPECT_FALSE(imageio::load_image("/nonexistent/folder/page.png").error.empty());
    const TempPath empty("empty.png"), junk("junk.png"), cut("cut.png");
    write_all(empty.str(), {});
    write_all(junk.str(), {'h', 'e', 'l', 'l', 'o'});
    const auto page = symbol_page(100);
    ASSERT_EQ(imageio::save_image(cut.str(), fixtures::to_dib(page, 8).get()), "");
    auto bytes = read_all(cut.str());
    bytes.resize(bytes.size() / 3);
    write_all(cut.str(), bytes);
    for (const TempPath* f : {&empty, &junk, &cut}) {
        const auto loaded = imageio::load_image(f->str());
        EXPECT_FALSE(loaded) << f->str();
        EXPECT_FALSE(loaded.error.empty()) << f->str();
    }
}

TEST(CodecFiles, PathsThatAreNoFileGiveTheSystemError) {
    const auto missing = imageio::load_image("/nonexistent/folder/page.png");
    EXPECT_EQ(missing.status, imageio::LoadStatus::cannot_read);
    EXPECT_EQ(missing.system_error, ENOENT);
    const auto folder = imageio::load_image(std::filesystem::temp_directory_path().string());
    EXPECT_EQ(folder.status, imageio::LoadStatus::cannot_read);
    EXPECT_EQ(folder.system_error, EISDIR);
    const TempPath junk("junk.bmp");
    write_all(junk.str(), {'h', 'i'});
    EXPECT_EQ(imageio::load_image(junk.str()).system_error, 0);
}

TEST(CodecFiles, SavingRefusesWhatItCannotWrite) {
    const auto dib = fixtures::to_dib(symbol_page(100), 8);
    EXPECT_NE(imageio::save_image("/tmp/page.gifx", dib.get()), "");
    EXPECT_NE(imageio::save_image("/nonexistent/folder/page.png", dib.get()), "");
    EXPECT_NE(imageio::save_image("/nonexistent/folder/page.bmp", dib.get()), "");
    EXPECT_NE(imageio::save_image("/tmp/page.png", nullptr), "");
}

TEST(Resolution, HeadersWithBadOffsetsGiveNothing) {
    // TIFF directory offset past the end, PNG chunk length past the end,
    // JPEG segment length past the end.
    const std::uint8_t tiff[] = {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0};
    EXPECT_FALSE(imageio::tiff_resolution(tiff, sizeof tiff));
    const std::uint8_t png[] = {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1a, '\n',
                                0x7F, 0xFF, 0xFF, 0xFF, 'p',  'H',  'Y',  's'};
    EXPECT_FALSE(imageio::png_resolution(png, sizeof png));
    const std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 'J', 'F', 'I', 'F', 0};
    EXPECT_FALSE(imageio::jpeg_resolution(jpeg, sizeof jpeg));
    EXPECT_EQ(imageio::dpi_to_ppm(0), 11811);
    EXPECT_EQ(imageio::dpi_to_ppm(100), 3937);
}

}  // namespace
