// The BMP parser: layouts it accepts and every kind of malformed file it
// must refuse with a message.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "bmp_bytes.h"
#include "common/dib.h"
#include "imageio/image_file.h"

namespace {

using namespace bmp_bytes;

// A valid 8-bit grey file, 3 x 2, rows padded to 4 bytes.
std::vector<std::uint8_t> valid_grey8() { return make(3, 2, 8, grey_palette(256, 1), {10, 20, 30, 0, 40, 50, 60, 0}); }

imageio::LoadedImage parse(const std::vector<std::uint8_t>& b, int fallback_dpi = 0) {
    return imageio::parse_bmp(b.data(), b.size(), fallback_dpi);
}

int pixel(const imageio::LoadedImage& image, int x, int y) {
    const auto* dib = image.dib.get();
    return common::read_pixel(dib->biBitCount, common::pixel_rows(dib),
                              static_cast<std::size_t>(common::row_stride(dib->biBitCount, dib->biWidth)), x, y);
}

TEST(BmpParse, ValidGreyFileKeepsPixelsAndResolution) {
    const auto image = parse(valid_grey8());
    ASSERT_TRUE(image) << image.error;
    EXPECT_EQ(image.dib->biWidth, 3);
    EXPECT_EQ(image.dib->biHeight, 2);
    EXPECT_EQ(image.dib->biXPelsPerMeter, 7874);
    EXPECT_EQ(pixel(image, 0, 0), 10);
    EXPECT_EQ(pixel(image, 2, 1), 60);
}

TEST(BmpParse, TopDownRowsBecomeBottomUp) {
    auto b = make(3, -2, 8, grey_palette(256, 1), {40, 50, 60, 0, 10, 20, 30, 0});
    const auto image = parse(b);
    ASSERT_TRUE(image) << image.error;
    EXPECT_EQ(image.dib->biHeight, 2);
    EXPECT_EQ(pixel(image, 0, 0), 10);  // the last file row is the bottom line
    EXPECT_EQ(pixel(image, 1, 1), 50);
}

TEST(BmpParse, MissingResolutionUsesTheFallback) {
    const auto b = make(3, 2, 8, grey_palette(256, 1), std::vector<std::uint8_t>(8), 0);
    EXPECT_EQ(parse(b).dib->biXPelsPerMeter, 11811);  // 300 dpi by default
    EXPECT_EQ(parse(b, 200).dib->biYPelsPerMeter, 7874);
}

TEST(BmpParse, InvertedOneBitPaletteStillMeansWhiteIsOne) {
    // Entry 0 white, entry 1 black: the stored bits are flipped into the
    // kit's meaning (1 = white).
    const std::vector<std::uint8_t> palette = {255, 255, 255, 0, 0, 0, 0, 0};
    const auto image = parse(make(8, 1, 1, palette, {0xF0, 0, 0, 0}));
    ASSERT_TRUE(image) << image.error;
    EXPECT_EQ(pixel(image, 0, 0), 0);
    EXPECT_EQ(pixel(image, 7, 0), 1);
}

TEST(BmpParse, ShortGreyPaletteIsApplied) {
    // 4-bit file with a two-entry palette: index 1 is mid grey (136 = 8 x 17).
    const std::vector<std::uint8_t> palette = {0, 0, 0, 0, 136, 136, 136, 0};
    const auto image = parse(make(2, 1, 4, palette, {0x01, 0, 0, 0}));
    ASSERT_TRUE(image) << image.error;
    EXPECT_EQ(image.dib->biBitCount, 4);
    EXPECT_EQ(pixel(image, 0, 0), 0);
    EXPECT_EQ(pixel(image, 1, 0), 8);
}

TEST(BmpParse, ColourPaletteGivesA24BitImage) {
    const std::vector<std::uint8_t> palette = {255, 0, 0, 0, 0, 0, 255, 0};  // blue, red
    const auto image = parse(make(2, 1, 8, palette, {0, 1, 0, 0}));
    ASSERT_TRUE(image) << image.error;
    ASSERT_EQ(image.dib->biBitCount, 24);
    const std::uint8_t* row = common::pixel_rows(image.dib.get());
    const std::uint8_t expected[6] = {255, 0, 0, 0, 0, 255};
    EXPECT_EQ(std::memcmp(row, expected, 6), 0);
}

TEST(BmpParse, SizeImageFieldIsNotTrusted) {
    for (std::uint32_t claim : {0u, 1u, 0xFFFFFFFFu}) {
        auto b = valid_grey8();
        put32(b, kSizeImage, claim);
        const auto image = parse(b);
        ASSERT_TRUE(image) << image.error;
        EXPECT_EQ(image.dib->biSizeImage, 8u);
    }
}

TEST(BmpParse, LargerInfoHeadersAndGapsBeforeThePixels) {
    // A 124-byte info header (colour space fields after the first 40 bytes)
    // and 6 spare bytes between the colour table and the pixel rows.
    const std::vector<std::uint8_t> rows = {1, 2, 3, 4, 5, 6, 0, 0};
    auto b = make(2, 1, 24, {}, rows);
    b.insert(b.begin() + 54, 84 + 6, 0xEE);
    put32(b, kHeaderSize, 124);
    put32(b, kPixelOffset, 14 + 124 + 6);
    const auto image = parse(b);
    ASSERT_TRUE(image) << image.error;
    EXPECT_EQ(image.dib->biSize, 40u);
    EXPECT_EQ(std::memcmp(common::pixel_rows(image.dib.get()), rows.data(), 8), 0);
}

struct Malformed {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

TEST(BmpParse, MalformedFilesAreRefusedWithAMessage) {
    // clang-format off
    const Malformed cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"signature only", [](auto& b) { b.resize(2); }},
        {"cut in the file header", [](auto& b) { b.resize(10); }},
        {"cut in the info header", [](auto& b) { b.resize(30); }},
        {"cut in the colour table", [](auto& b) { b.resize(600); }},
        {"last pixel byte missing", [](auto& b) { b.pop_back(); }},
        {"no pixels at all", [](auto& b) { b.resize(54 + 1024); }},
        {"wrong signature", [](auto& b) { b[0] = 'X'; }},
        {"pixel offset past the end", [](auto& b) { put32(b, kPixelOffset, 5000); }},
        {"pixel offset huge", [](auto& b) { put32(b, kPixelOffset, 0xFFFFFFF0u); }},
        {"pixel offset into the headers", [](auto& b) { put32(b, kPixelOffset, 20); }},
        {"pixel offset into the colour table", [](auto& b) { put32(b, kPixelOffset, 500); }},
        {"core header", [](auto& b) { put32(b, kHeaderSize, 12); }},
        {"header size huge", [](auto& b) { put32(b, kHeaderSize, 0xFFFFFFF0u); }},
        {"zero width", [](auto& b) { put32(b, kWidth, 0); }},
        {"negative width", [](auto& b) { put32(b, kWidth, static_cast<std::uint32_t>(-3)); }},
        {"zero height", [](auto& b) { put32(b, kHeight, 0); }},
        {"most negative height", [](auto& b) { put32(b, kHeight, 0x80000000u); }},
        {"huge width", [](auto& b) { put32(b, kWidth, 0x7FFFFFFFu); }},
        {"huge height", [](auto& b) { put32(b, kHeight, 0x7FFFFFFFu); }},
        {"huge negative height", [](auto& b) { put32(b, kHeight, 0x80000001u); }},
        {"size fits 32 bits but not the file",
         [](auto& b) {
             put32(b, kWidth, 40000);
             put32(b, kHeight, 40000);
         }},
        {"zero planes", [](auto& b) { put16(b, kPlanes, 0); }},
        {"16 bits", [](auto& b) { put16(b, kDepth, 16); }},
        {"0 bits", [](auto& b) { put16(b, kDepth, 0); }},
        {"2 bits", [](auto& b) { put16(b, kDepth, 2); }},
        {"run-length compression", [](auto& b) { put32(b, kCompression, 1); }},
        {"bit fields", [](auto& b) { put32(b, kCompression, 3); }},
        {"embedded JPEG", [](auto& b) { put32(b, kCompression, 4); }},
        {"colour table larger than the depth allows", [](auto& b) { put32(b, kColoursUsed, 257); }},
        {"colour count huge", [](auto& b) { put32(b, kColoursUsed, 0x40000000u); }},
    };
    // clang-format on
    for (const auto& c : cases) {
        auto b = valid_grey8();
        c.damage(b);
        const auto image = parse(b);
        EXPECT_FALSE(image) << c.name;
        EXPECT_FALSE(image.error.empty()) << c.name;
    }
    EXPECT_FALSE(imageio::parse_bmp(nullptr, 100));
}

TEST(BmpParse, TwentyFourBitTopDownOddWidth) {
    // 3 x 2 pixels: stride 12; first file row is the top line.
    std::vector<std::uint8_t> rows(24);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i);
    const auto image = parse(make(3, -2, 24, {}, rows));
    ASSERT_TRUE(image) << image.error;
    const std::uint8_t* out = common::pixel_rows(image.dib.get());
    EXPECT_EQ(std::memcmp(out, rows.data() + 12, 12), 0);
    EXPECT_EQ(std::memcmp(out + 12, rows.data(), 12), 0);
}

}  // namespace
