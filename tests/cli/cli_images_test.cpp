// The images users hand the tool beyond plain grey and RGB files: a CMYK
// JPEG, a TIFF file of three pages (each an input of its own), a JPEG
// stored on its side with an Exif orientation, and an image kind that is
// not read, which gets one line and never silence.
#include <gtest/gtest.h>

#include <tiffio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "imageio/image_file.h"
#include "jpeg_bytes.h"
#include "support/fixtures.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

fixtures::GreyPage label(const char* text) {
    fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Label, 200);
    fixtures::Placement where;
    where.module_px = 2;
    where.row_height_px = 96;
    fixtures::draw_symbol(page, fixtures::encode_linear(fixtures::Linear::Code128, text), where);
    fixtures::Degradation d;
    d.noise_sigma = 3;
    d.blur_sigma = 0.5;
    fixtures::degrade(page, d);
    return page;
}

void write_bytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Grey pages as the pages of one TIFF file, at 200 dpi; those of width
// below 100 pixels as reduced-resolution copies (thumbnails).
void write_tiff(const fs::path& file, const std::vector<fixtures::GreyPage>& pages) {
    TIFF* tif = TIFFOpen(file.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    for (const fixtures::GreyPage& p : pages) {
        const bool thumbnail = p.width < 100;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(p.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(p.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0f);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0f);
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, thumbnail ? FILETYPE_REDUCEDIMAGE : FILETYPE_PAGE);
        for (int y = 0; y < p.height; ++y) {
            std::vector<std::uint8_t> row(p.pixels.begin() + static_cast<std::ptrdiff_t>(y) * p.width,
                                          p.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * p.width);
            ASSERT_GE(TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0), 0);
        }
        ASSERT_TRUE(TIFFWriteDirectory(tif));
    }
    TIFFClose(tif);
}

class CliImages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("scantk_images_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "kinds");
        const fixtures::GreyPage first = label("PAGE-ONE"), third = label("PAGE-3");
        write_tiff(dir_ / "three.tif", {first, fixtures::blank_page(fixtures::PageSize::Label, 200), third});
        fixtures::GreyPage thumbnail;
        thumbnail.width = 40, thumbnail.height = 20;
        thumbnail.pixels.assign(800, 255);
        write_tiff(dir_ / "thumbnails.tif", {first, thumbnail, third, thumbnail});

        // The label in Adobe's inverted CMYK: no colour ink, black ink 255 - grey.
        std::vector<std::uint8_t> cmyk;
        for (std::uint8_t v : first.pixels) cmyk.insert(cmyk.end(), {255, 255, 255, v});
        jpeg_bytes::Options o;
        o.samples = JCS_CMYK;
        o.x_dpi = o.y_dpi = 200;
        write_bytes(dir_ / "kinds" / "cmyk.jpg", jpeg_bytes::encode(cmyk, first.width, first.height, o));

        // The label stored turned a quarter counter-clockwise; orientation 6
        // says to turn it a quarter clockwise to show it.
        std::vector<std::uint8_t> side(first.pixels.size());
        for (int y = 0; y < first.width; ++y)
            for (int x = 0; x < first.height; ++x)
                side[static_cast<std::size_t>(y) * first.height + x] = first.at(first.width - 1 - y, x);
        jpeg_bytes::Options turned;
        turned.orientation = 6;
        turned.x_dpi = turned.y_dpi = 200;
        write_bytes(dir_ / "kinds" / "side.jpg", jpeg_bytes::encode(side, first.height, first.width, turned));
        write_bytes(dir_ / "kinds" / "photo.heic", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'});
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static std::string at(const std::string& name) { return std::string(1, '\'') + (dir_ / name).string() + "'"; }
    static std::string name(const std::string& file) { return (dir_ / file).string(); }
    static fs::path dir_;
};

fs::path CliImages::dir_;

TEST_F(CliImages, EveryPageOfATiffFileIsAnInput) {
    const ToolRun run = scantk("barcode " + at("three.tif"));
    EXPECT_EQ(run.exit_code, 1);  // the blank page gives nothing
    const std::string file = name("three.tif");
    EXPECT_EQ(run.out, file + "#1: PAGE-ONE\n" + file + "#2: \n" + file + "#3: PAGE-3\n");
    EXPECT_NE(run.err.find(file + "#3: page 3 of the 3 in the file"), std::string::npos) << run.err;
    const ToolRun piped = scantk("barcode --json - < " + at("three.tif"));
    EXPECT_EQ(lines_of(piped.out).size(), 3u) << piped.out;
    EXPECT_NE(piped.out.find("\"file\": \"-#2\""), std::string::npos) << piped.out;
    const ToolRun written = scantk("binarize --output-dir " + at("bw") + " " + at("three.tif"));
    EXPECT_EQ(written.exit_code, 0) << written.err;
    for (const char* page : {"three#1.png", "three#2.png", "three#3.png"})
        EXPECT_TRUE(fs::exists(dir_ / "bw" / page)) << page;
    // Thumbnails after the pages are no inputs of their own.
    const ToolRun thumbnails = scantk("barcode " + at("thumbnails.tif"));
    EXPECT_EQ(thumbnails.exit_code, 0) << thumbnails.err;
    const std::string with = name("thumbnails.tif");
    EXPECT_EQ(thumbnails.out, with + "#1: PAGE-ONE\n" + with + "#2: PAGE-3\n");
}

TEST_F(CliImages, CmykRotatedAndUnreadKinds) {
    const ToolRun folder = scantk("barcode --type code128 " + at("kinds"));
    EXPECT_EQ(folder.exit_code, 3);  // the HEIC file
    EXPECT_EQ(folder.out, name("kinds/cmyk.jpg") + ": PAGE-ONE\n" + name("kinds/photo.heic") + ": \n" +
                              name("kinds/side.jpg") + ": PAGE-ONE\n");
    EXPECT_NE(folder.err.find(name("kinds/photo.heic") + ": HEIC files are not read"), std::string::npos) << folder.err;
    EXPECT_NE(folder.err.find(name("kinds/side.jpg") + ": turned upright by the orientation the file records"),
              std::string::npos)
        << folder.err;
    // The page as shown, and with --no-exif as stored: on its side.
    for (const char* exif : {"", "--no-exif "}) {
        const std::string out = name(std::string("side") + (*exif ? "_stored" : "") + ".png");
        const ToolRun run = scantk("binarize " + std::string(exif) + at("kinds/side.jpg") + " '" + out + "'");
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err.find("turned upright") == std::string::npos, *exif != '\0') << run.err;
        const imageio::LoadedImage page = imageio::load_image(out);
        ASSERT_TRUE(page) << page.error;
        EXPECT_EQ(page.dib->biWidth > page.dib->biHeight, *exif == '\0') << exif;
    }
}

// The tool reads each page's size from its file's header before decoding
// it (for the pixel limits and the memory budget): every format, and a
// later page of a TIFF file, gives its own size.
TEST_F(CliImages, HeadersGiveThePageSizeBeforeDecoding) {
    fixtures::GreyPage wide = fixtures::blank_page(fixtures::PageSize::Label, 100);  // 394 x 197
    fs::create_directories(dir_ / "headers");
    for (const char* file : {"p.png", "p.bmp", "p.jpg", "p.tif"})
        ASSERT_EQ(imageio::save_image(name(std::string("headers/") + file), fixtures::to_dib(wide, 8).get()), "");
    std::vector<std::uint8_t> webp;
    ASSERT_TRUE(cv::imencode(".webp", cv::Mat(wide.height, wide.width, CV_8UC1, wide.pixels.data()), webp));
    write_bytes(dir_ / "headers" / "p.webp", webp);
    // A GIF header and logical screen of 394 x 197, nothing after them.
    write_bytes(dir_ / "headers" / "p.gif", {'G', 'I', 'F', '8', '9', 'a', 0x8A, 0x01, 0xC5, 0x00, 0, 0, 0});
    const std::string claimed = "the image claims " + std::to_string(wide.width) + " x " + std::to_string(wide.height) +
                                " pixels, more than the limit of 1000 pixels";
    for (const char* file : {"p.png", "p.bmp", "p.jpg", "p.tif", "p.webp", "p.gif"}) {
        const ToolRun run = scantk("locate --max-pixels 1000 " + at(std::string("headers/") + file));
        EXPECT_EQ(run.exit_code, 3) << file;
        EXPECT_NE(run.err.find(claimed), std::string::npos) << file << ": " << run.err;
    }
    const ToolRun third = scantk("locate --max-pixels 1000 " + at("three.tif"));
    EXPECT_NE(third.err.find("three.tif#3: the image claims 787 x 394 pixels"), std::string::npos) << third.err;
}

}  // namespace
