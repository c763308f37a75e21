// Multi-page TIFF files: every page readable by its number with its own
// size, colour, resolution and orientation; a page beyond the last is
// refused with the number of pages.
#include <gtest/gtest.h>

#include <tiffio.h>

#include "common/dib.h"
#include "imageio/image_file.h"
#include "temp_path.h"

namespace {

struct TiffPage {
    int width, height, channels, dpi, orientation;
    std::uint8_t value;    // every sample, except a 0 in the first stored pixel
    bool reduced = false;  // a reduced-resolution copy (a thumbnail)
};

// `mode` "wb" writes the file big-endian.
void write_pages(const std::string& path, const std::vector<TiffPage>& pages, const char* mode = "w") {
    TIFF* tif = TIFFOpen(path.c_str(), mode);
    ASSERT_NE(tif, nullptr);
    for (const auto& p : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(p.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(p.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.channels);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.channels == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(p.dpi));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(p.dpi));
        if (p.orientation > 0) TIFFSetField(tif, TIFFTAG_ORIENTATION, p.orientation);
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, p.reduced ? FILETYPE_REDUCEDIMAGE : FILETYPE_PAGE);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(p.width * p.channels), p.value);
        for (int y = 0; y < p.height; ++y) {
            std::vector<std::uint8_t> line = row;
            if (y == 0) std::fill(line.begin(), line.begin() + p.channels, 0);
            ASSERT_GE(TIFFWriteScanline(tif, line.data(), static_cast<std::uint32_t>(y), 0), 0);
        }
        ASSERT_TRUE(TIFFWriteDirectory(tif));
    }
    TIFFClose(tif);
}

// The first sample at (x, y) from the top-left of a bottom-up DIB.
int shown_at(const BITMAPINFOHEADER* dib, int x, int y) {
    const std::uint8_t* row =
        common::pixel_rows(dib) + static_cast<std::size_t>(dib->biHeight - 1 - y) *
                                      static_cast<std::size_t>(common::row_stride(dib->biBitCount, dib->biWidth));
    return row[x * dib->biBitCount / 8];
}

TEST(TiffPages, EveryPageReadsByItsNumber) {
    const TempPath file("pages.tif");
    // Page 3 is stored on its side (orientation 6: turn clockwise to show).
    const std::vector<TiffPage> pages = {{20, 10, 1, 100, 0, 50}, {30, 15, 3, 200, 0, 90}, {12, 8, 1, 300, 6, 200}};
    write_pages(file.str(), pages);
    const auto bytes = read_all(file.str());
    for (int n = 1; n <= 3; ++n)
        for (const bool apply : {true, false}) {
            imageio::LoadOptions options;
            options.page = n;
            options.apply_orientation = apply;
            const auto loaded = n == 2 ? imageio::load_image_memory(bytes.data(), bytes.size(), options)
                                       : imageio::load_image(file.str(), options);
            ASSERT_TRUE(loaded) << "page " << n << ": " << loaded.error;
            const TiffPage& p = pages[static_cast<std::size_t>(n - 1)];
            const BITMAPINFOHEADER* dib = loaded.dib.get();
            const bool turned = apply && p.orientation == 6;
            EXPECT_EQ(loaded.pages, 3);
            EXPECT_EQ(loaded.orientation_applied, turned) << n;
            EXPECT_EQ(dib->biBitCount, p.channels == 3 ? 24 : 8) << n;
            ASSERT_EQ(dib->biWidth, turned ? p.height : p.width) << n;
            ASSERT_EQ(dib->biHeight, turned ? p.width : p.height) << n;
            EXPECT_EQ(imageio::ppm_to_dpi(dib->biXPelsPerMeter), p.dpi) << n;
            // The first stored pixel shows at the top-left, or at the
            // top-right once turned clockwise.
            EXPECT_EQ(shown_at(dib, turned ? dib->biWidth - 1 : 0, 0), 0) << n << " apply " << apply;
            EXPECT_EQ(shown_at(dib, turned ? 0 : dib->biWidth - 1, 0), p.value) << n << " apply " << apply;
        }
    EXPECT_EQ(imageio::count_pages(file.str()), 3);
    EXPECT_EQ(imageio::count_pages_memory(bytes.data(), bytes.size()), 3);
    // Each page's header, from the file and from memory, before decoding
    // (its size as stored).
    for (int n = 1; n <= 4; ++n)
        for (const imageio::ImageHeader& h :
             {imageio::read_header(file.str(), n), imageio::read_header_memory(bytes.data(), bytes.size(), n)}) {
            EXPECT_EQ(h.format, "tiff");
            EXPECT_EQ(h.pages, 3);
            if (n == 4) {
                EXPECT_FALSE(h.known_size());
                continue;
            }
            const TiffPage& p = pages[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(h.width, static_cast<std::uint64_t>(p.width)) << n;
            EXPECT_EQ(h.height, static_cast<std::uint64_t>(p.height)) << n;
            EXPECT_EQ(h.channels, p.channels) << n;
        }
    for (const int missing : {0, 4, -1}) {
        imageio::LoadOptions options;
        options.page = missing;
        const auto loaded = imageio::load_image(file.str(), options);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.status, imageio::LoadStatus::no_such_page) << missing;
        EXPECT_EQ(loaded.pages, 3) << missing;
        EXPECT_NE(loaded.error.find("3 pages"), std::string::npos) << loaded.error;
    }
}

// Thumbnails after each page, as scanners and editors write them: counted,
// loaded and read from the header as no page; the pages keep their numbers.
TEST(TiffPages, ReducedResolutionCopiesAreNoPages) {
    const TempPath file("thumbnails.tif");
    const std::vector<TiffPage> directories = {
        {20, 10, 1, 100, 0, 50}, {5, 3, 1, 100, 0, 60, true}, {30, 15, 3, 200, 0, 90}, {8, 4, 3, 200, 0, 70, true}};
    const TempPath big("thumbnails_big_endian.tif");
    write_pages(big.str(), directories, "wb");
    EXPECT_EQ(imageio::count_pages(big.str()), 2);
    write_pages(file.str(), directories);
    const auto bytes = read_all(file.str());
    EXPECT_EQ(imageio::count_pages(file.str()), 2);
    EXPECT_EQ(imageio::count_pages_memory(bytes.data(), bytes.size()), 2);
    for (int n = 1; n <= 2; ++n) {
        const TiffPage& p = directories[static_cast<std::size_t>(2 * (n - 1))];
        imageio::LoadOptions options;
        options.page = n;
        const auto loaded = imageio::load_image_memory(bytes.data(), bytes.size(), options);
        ASSERT_TRUE(loaded) << n << ": " << loaded.error;
        EXPECT_EQ(loaded.pages, 2);
        EXPECT_EQ(loaded.dib->biWidth, p.width) << n;
        EXPECT_EQ(loaded.dib->biHeight, p.height) << n;
        const imageio::ImageHeader header = imageio::read_header(file.str(), n);
        EXPECT_EQ(header.pages, 2);
        EXPECT_EQ(header.width, static_cast<std::uint64_t>(p.width)) << n;
        EXPECT_EQ(header.channels, p.channels) << n;
    }
    imageio::LoadOptions third;
    third.page = 3;
    const auto missing = imageio::load_image(file.str(), third);
    EXPECT_EQ(missing.status, imageio::LoadStatus::no_such_page);
    EXPECT_NE(missing.error.find("2 pages"), std::string::npos) << missing.error;

    // A file of a thumbnail alone still has it as its page.
    const TempPath alone("thumbnail_alone.tif");
    write_pages(alone.str(), {{6, 4, 1, 100, 0, 80, true}});
    EXPECT_EQ(imageio::count_pages(alone.str()), 1);
    EXPECT_TRUE(imageio::load_image(alone.str()));
}

TEST(TiffPages, OtherFilesCountOnePageAndNonImagesNone) {
    const TempPath single("single.tif"), junk("junk.tif");
    write_pages(single.str(), {{4, 4, 1, 200, 0, 9}});
    write_all(junk.str(), {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    auto png = std::vector<std::uint8_t>();
    const imageio::LoadedImage page = imageio::load_image(single.str());
    ASSERT_TRUE(page) << page.error;
    ASSERT_EQ(imageio::encode_image(page.dib.get(), "png", png), "");
    EXPECT_EQ(imageio::count_pages(single.str()), 1);
    EXPECT_EQ(imageio::count_pages_memory(png.data(), png.size()), 1);
    EXPECT_EQ(imageio::count_pages(junk.str()), 0);
    EXPECT_EQ(imageio::count_pages("/nonexistent/page.tif"), 0);
    const std::uint8_t text[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(imageio::count_pages_memory(text, sizeof text), 0);
}

TEST(TiffPages, AFileThatCountsNoPageIsDamaged) {
    // A fuzzer's find: libtiff opens it but counts no directory.
    const auto bytes =
        read_all(std::string(SCANTK_SOURCE_DIR) + "/fuzz/imageio/corpus_resolution/no_directory_count.tif");
    ASSERT_FALSE(bytes.empty());
    for (const int page : {1, 2}) {
        imageio::LoadOptions options;
        options.page = page;
        const auto loaded = imageio::load_image_memory(bytes.data(), bytes.size(), options);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.status, imageio::LoadStatus::damaged) << loaded.error;
        EXPECT_GE(loaded.pages, 1);
    }
}

TEST(TiffPages, MirroredOrientationsAreUndoneOnlyWhenAsked) {
    // Orientation 2 (mirrored left to right): the first stored pixel shows
    // at the top-right, or at the top-left when the stored order is asked.
    const TempPath file("mirrored.tif");
    write_pages(file.str(), {{9, 5, 1, 200, 2, 120}});
    for (const bool apply : {true, false}) {
        imageio::LoadOptions options;
        options.apply_orientation = apply;
        const auto loaded = imageio::load_image(file.str(), options);
        ASSERT_TRUE(loaded) << loaded.error;
        EXPECT_EQ(loaded.orientation, 2);
        EXPECT_EQ(loaded.orientation_applied, apply);
        EXPECT_EQ(shown_at(loaded.dib.get(), apply ? 8 : 0, 0), 0) << apply;
    }
}

}  // namespace
