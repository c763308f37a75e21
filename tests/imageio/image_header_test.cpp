// Image headers read before decoding: the size of every format's page,
// alike from a file and from memory, and hostile headers (cut at every
// byte, directory chains that loop, segments that claim no length) giving
// no size rather than a wrong one, never a read outside the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imageio/image_file.h"
#include "support/fixtures.h"
#include "temp_path.h"

namespace {

std::vector<std::uint8_t> encoded(const char* format, int width, int height) {
    fixtures::GreyPage page;
    page.width = width, page.height = height;
    page.pixels.assign(static_cast<std::size_t>(width) * height, 200);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(imageio::encode_image(fixtures::to_dib(page, 8).get(), format, bytes), "");
    return bytes;
}

TEST(ImageHeader, EveryFormatGivesItsSizeAndEveryCutOneNoneOrTheSame) {
    for (const char* format : {"bmp", "png", "jpeg", "tiff"}) {
        const std::vector<std::uint8_t> bytes = encoded(format, 37, 21);
        const imageio::ImageHeader whole = imageio::read_header_memory(bytes.data(), bytes.size());
        EXPECT_EQ(whole.format, format);
        EXPECT_EQ(whole.width, 37u) << format;
        EXPECT_EQ(whole.height, 21u) << format;
        EXPECT_EQ(whole.channels, format == std::string("bmp") ? 3 : 1) << format;  // a BMP palette may be colour
        EXPECT_EQ(whole.pages, 1) << format;
        // From a file, the same, reading only what the header needs.
        const TempPath file(std::string("header.") + format);
        write_all(file.str(), bytes);
        const imageio::ImageHeader on_disk = imageio::read_header(file.str());
        EXPECT_EQ(on_disk.format, whole.format);
        EXPECT_EQ(on_disk.width, whole.width) << format;
        EXPECT_EQ(on_disk.height, whole.height) << format;
        EXPECT_EQ(on_disk.channels, whole.channels) << format;
        EXPECT_EQ(on_disk.pages, whole.pages) << format;
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            const imageio::ImageHeader h = imageio::read_header_memory(cut.data(), cut.size());
            ASSERT_TRUE(!h.known_size() || (h.width == 37 && h.height == 21)) << format << " cut at " << n;
            ASSERT_EQ(h.pages, imageio::count_pages_memory(cut.data(), cut.size())) << format << " cut at " << n;
        }
    }
    EXPECT_EQ(imageio::read_header("/nonexistent/page.png").format, "");
    EXPECT_EQ(imageio::read_header("/nonexistent/page.png").pages, 0);
}

TEST(ImageHeader, HostileHeadersGiveNoSize) {
    // A TIFF whose directory names itself as the next one, and a second
    // page asked of it; a JPEG segment of length 0; a BMP of height -2^31.
    const std::vector<std::uint8_t> looping = {'I', 'I', 42, 0, 8, 0, 0, 0,              // header, directory at 8
                                               1,   0,                                   // one entry
                                               0,   1,   3,  0, 1, 0, 0, 0, 9, 0, 0, 0,  // width 9
                                               8,   0,   0,  0};                         // next: itself
    const imageio::ImageHeader first = imageio::read_header_memory(looping.data(), looping.size());
    EXPECT_EQ(first.format, "tiff");
    EXPECT_EQ(first.pages, imageio::count_pages_memory(looping.data(), looping.size()));
    EXPECT_LE(first.pages, 1);
    EXPECT_FALSE(first.known_size());  // no height
    EXPECT_FALSE(imageio::read_header_memory(looping.data(), looping.size(), 2).known_size());
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0xFF, 0xC0, 0, 17, 8, 0, 10, 0, 10, 1};
    EXPECT_FALSE(imageio::read_header_memory(jpeg.data(), jpeg.size()).known_size());
    std::vector<std::uint8_t> bmp(54, 0);
    bmp[0] = 'B', bmp[1] = 'M', bmp[18] = 5, bmp[25] = 0x80, bmp[28] = 8;
    EXPECT_FALSE(imageio::read_header_memory(bmp.data(), bmp.size()).known_size());
    // A TIFF directory of height 0: no size, not half of one.
    std::vector<std::uint8_t> flat = encoded("tiff", 37, 21);
    const std::uint32_t ifd = flat[4] | flat[5] << 8 | flat[6] << 16 | static_cast<std::uint32_t>(flat[7]) << 24;
    ASSERT_LT(ifd + 2u, flat.size());
    const unsigned entries = flat[ifd] | flat[ifd + 1] << 8;
    for (unsigned e = 0; e < entries; ++e) {
        const std::size_t entry = ifd + 2 + 12 * std::size_t{e};
        ASSERT_LE(entry + 12, flat.size());
        if ((flat[entry] | flat[entry + 1] << 8) == 257)
            std::fill(flat.begin() + entry + 8, flat.begin() + entry + 12, 0);
    }
    const imageio::ImageHeader no_height = imageio::read_header_memory(flat.data(), flat.size());
    EXPECT_FALSE(no_height.known_size());
    EXPECT_EQ(no_height.width, 0u);
    EXPECT_EQ(imageio::read_header_memory(nullptr, 0).format, "");
    EXPECT_EQ(imageio::read_header_memory(nullptr, 0).pages, 0);
}

}  // namespace
