// WebP pages through libwebp and GIF pages through giflib: pixels of a
// lossless file from a file and from memory, damage, limits and animation
// refused with a reason, and every real sample WebP readable.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdlib>
#include <filesystem>

#include "common/dib.h"
#include "imageio/image_file.h"
#include "temp_path.h"

namespace {

// A 37 x 23 BGR picture with a distinct colour at each corner, so that a
// flip or a channel swap shows.
std::vector<std::uint8_t> corner_picture(int width, int height) {
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width * height * 3), 200);
    auto set = [&](int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        std::uint8_t* p = &bgr[static_cast<std::size_t>((y * width + x) * 3)];
        p[0] = b, p[1] = g, p[2] = r;
    };
    set(0, 0, 255, 0, 0);
    set(width - 1, 0, 0, 255, 0);
    set(0, height - 1, 0, 0, 255);
    set(width - 1, height - 1, 10, 20, 30);
    return bgr;
}

std::vector<std::uint8_t> lossless_webp(const std::vector<std::uint8_t>& bgr, int width, int height) {
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeLosslessBGR(bgr.data(), width, height, width * 3, &out);
    std::vector<std::uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

// The BGR value at (x, y) from the top-left of a 24-bit bottom-up DIB.
std::vector<int> pixel_at(const BITMAPINFOHEADER* dib, int x, int y) {
    const std::uint8_t* row =
        common::pixel_rows(dib) + static_cast<std::size_t>(dib->biHeight - 1 - y) *
                                      static_cast<std::size_t>(common::row_stride(24, dib->biWidth));
    const std::uint8_t* p = row + 3 * x;
    return {p[0], p[1], p[2]};
}

TEST(WebpFiles, LosslessPixelsFromFileAndMemory) {
    const int w = 37, h = 23;
    const auto bgr = corner_picture(w, h);
    const auto bytes = lossless_webp(bgr, w, h);
    ASSERT_FALSE(bytes.empty());
    const TempPath file("page.webp");
    write_all(file.str(), bytes);
    for (const bool from_memory : {false, true}) {
        const auto loaded = from_memory ? imageio::load_image_memory(bytes.data(), bytes.size(), {})
                                        : imageio::load_image(file.str(), 200);
        ASSERT_TRUE(loaded) << loaded.error;
        ASSERT_EQ(loaded.dib->biBitCount, 24);
        ASSERT_EQ(loaded.dib->biWidth, w);
        ASSERT_EQ(loaded.dib->biHeight, h);
        EXPECT_FALSE(loaded.resolution_recorded);
        EXPECT_EQ(loaded.dib->biXPelsPerMeter, from_memory ? 11811 : 7874);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* want = &bgr[static_cast<std::size_t>((y * w + x) * 3)];
                ASSERT_EQ(pixel_at(loaded.dib.get(), x, y), (std::vector<int>{want[0], want[1], want[2]}))
                    << x << "," << y;
            }
    }
}

// Two frames of the corner picture as an animation.
std::vector<std::uint8_t> animated_webp(int width, int height) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    const auto bgr = corner_picture(width, height);
    for (int frame = 0; frame < 2; ++frame) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.width = width, picture.height = height, picture.use_argb = 1;
        WebPPictureImportBGR(&picture, bgr.data(), width * 3);
        if (frame == 1) picture.argb[0] ^= 0xFFFFFF;  // the second frame differs
        WebPAnimEncoderAdd(encoder, &picture, frame * 100, &config);
        WebPPictureFree(&picture);
    }
    WebPAnimEncoderAdd(encoder, nullptr, 200, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder, &data);
    std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return bytes;
}

TEST(WebpFiles, DamageAnimationAndLimitsAreRefusedWithAReason) {
    const auto bytes = lossless_webp(corner_picture(64, 48), 64, 48);
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint64_t max_pixels;
        imageio::LoadStatus status;
        const char* words;
    };
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + n); };
    auto flipped = bytes;
    for (std::size_t i = 30; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
    const Case cases[] = {
        {cut(bytes.size() - 10), imageio::kDefaultMaxPixels, imageio::LoadStatus::damaged, "damaged WebP"},
        {cut(16), imageio::kDefaultMaxPixels, imageio::LoadStatus::damaged, "damaged WebP"},
        {flipped, imageio::kDefaultMaxPixels, imageio::LoadStatus::damaged, "damaged WebP"},
        {bytes, 1000, imageio::LoadStatus::too_many_pixels, "more than the limit"},
        {animated_webp(16, 12), imageio::kDefaultMaxPixels, imageio::LoadStatus::unsupported, "animated WebP"},
    };
    for (const auto& c : cases) {
        imageio::LoadOptions options;
        options.max_pixels = c.max_pixels;
        const auto loaded = imageio::load_image_memory(c.bytes.data(), c.bytes.size(), options);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.status, c.status) << loaded.error;
        EXPECT_NE(loaded.error.find(c.words), std::string::npos) << loaded.error;
    }
}

TEST(WebpFiles, EveryRealSampleReads) {
    const std::filesystem::path root = std::filesystem::path(SCANTK_SHARED_DATA_DIR) / "real_samples";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "no real samples beside the checkout";
    int read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".webp") continue;
        const auto loaded = imageio::load_image(entry.path().string());
        EXPECT_TRUE(loaded) << entry.path() << ": " << loaded.error;
        ++read;
    }
    EXPECT_GT(read, 0);
}

// One picture of a GIF file: its place on the screen, colour table
// (r, g, b triples) and indices, rows top-first.
struct GifPicture {
    int left, top, width, height;
    bool interlaced;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> indices;
    int transparent = -1;
};

int append_bytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

std::vector<std::uint8_t> encode_gif(int screen_width, int screen_height, const std::vector<GifPicture>& pictures) {
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, append_bytes, &error);
    EXPECT_NE(gif, nullptr);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screen_width, screen_height, 8, 0, nullptr);
    for (const auto& p : pictures) {
        const int count = static_cast<int>(p.rgb.size() / 3);
        ColorMapObject* map = GifMakeMapObject(count, reinterpret_cast<const GifColorType*>(p.rgb.data()));
        if (p.transparent >= 0) {
            const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(p.transparent)};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        EGifPutImageDesc(gif, p.left, p.top, p.width, p.height, p.interlaced, map);
        std::vector<int> order;
        if (p.interlaced) {
            for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < p.height; y += step) order.push_back(y);
        } else {
            for (int y = 0; y < p.height; ++y) order.push_back(y);
        }
        for (const int y : order) {
            std::vector<GifPixelType> line(p.indices.begin() + y * p.width, p.indices.begin() + (y + 1) * p.width);
            EXPECT_EQ(EGifPutLine(gif, line.data(), p.width), GIF_OK);
        }
        GifFreeMapObject(map);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    return bytes;
}

// A picture of 4 colours: red, green, blue and a fourth, each row of the
// colour (row + column) % 4, so that the row order and the table show.
GifPicture four_colour_picture(int left, int top, int width, int height, bool interlaced) {
    GifPicture p{left, top, width, height, interlaced, {255, 0, 0, 0, 255, 0, 0, 0, 255, 40, 50, 60}, {}, 3};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.indices.push_back(static_cast<std::uint8_t>((x + y) % 4));
    return p;
}

TEST(GifFiles, PicturePlacedOnTheScreenWithWhiteAround) {
    for (const bool interlaced : {false, true}) {
        const auto picture = four_colour_picture(3, 2, 13, 11, interlaced);
        const auto bytes = encode_gif(20, 17, {picture});
        const auto loaded = imageio::load_image_memory(bytes.data(), bytes.size(), {});
        ASSERT_TRUE(loaded) << loaded.error;
        ASSERT_EQ(loaded.dib->biBitCount, 24);
        ASSERT_EQ(loaded.dib->biWidth, 20);
        ASSERT_EQ(loaded.dib->biHeight, 17);
        EXPECT_FALSE(loaded.resolution_recorded);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= 3 && x < 16 && y >= 2 && y < 13;
                const int index = inside ? ((x - 3) + (y - 2)) % 4 : 3;  // 3 is transparent
                const std::uint8_t* rgb = &picture.rgb[static_cast<std::size_t>(index * 3)];
                const std::vector<int> want =
                    index == 3 ? std::vector<int>{255, 255, 255} : std::vector<int>{rgb[2], rgb[1], rgb[0]};
                ASSERT_EQ(pixel_at(loaded.dib.get(), x, y), want) << x << "," << y << " interlaced " << interlaced;
            }
    }
}

// The header read before decoding gives the page the loader makes: the
// screen grown to hold a picture past its edge, found after the
// transparency extension before it.
TEST(GifFiles, TheHeaderGivesTheScreenGrownToHoldThePicture) {
    const auto bytes = encode_gif(8, 20, {four_colour_picture(5, 2, 13, 11, false)});
    const auto loaded = imageio::load_image_memory(bytes.data(), bytes.size(), {});
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.dib->biWidth, 18);
    EXPECT_EQ(loaded.dib->biHeight, 20);
    const imageio::ImageHeader header = imageio::read_header_memory(bytes.data(), bytes.size());
    EXPECT_EQ(header.format, "gif");
    EXPECT_EQ(header.width, 18u);
    EXPECT_EQ(header.height, 20u);
}

TEST(GifFiles, GreyColoursGiveAGreyPage) {
    GifPicture p{0, 0, 8, 2, false, {0, 0, 0, 128, 128, 128}, {0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0}};
    const auto bytes = encode_gif(8, 2, {p});
    const auto loaded = imageio::load_image_memory(bytes.data(), bytes.size(), {});
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.dib->biBitCount, 8);
    const std::uint8_t* bottom = common::pixel_rows(loaded.dib.get());
    EXPECT_EQ(bottom[0], 128);  // the second row, read bottom-up
    EXPECT_EQ(bottom[static_cast<std::size_t>(common::row_stride(8, 8))], 0);
}

TEST(GifFiles, DamageAnimationAndLimitsAreRefusedWithAReason) {
    const auto one = encode_gif(16, 16, {four_colour_picture(0, 0, 16, 16, false)});
    const auto two =
        encode_gif(16, 16, {four_colour_picture(0, 0, 16, 16, false), four_colour_picture(0, 0, 8, 8, false)});
    const auto huge_screen = encode_gif(30000, 30000, {four_colour_picture(0, 0, 16, 16, false)});
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint64_t max_pixels;
        imageio::LoadStatus status;
        const char* words;
    };
    const Case cases[] = {
        {std::vector<std::uint8_t>(one.begin(), one.end() - 12), imageio::kDefaultMaxPixels,
         imageio::LoadStatus::damaged, "damaged GIF"},
        {std::vector<std::uint8_t>(one.begin(), one.begin() + 10), imageio::kDefaultMaxPixels,
         imageio::LoadStatus::damaged, "damaged GIF"},
        {two, imageio::kDefaultMaxPixels, imageio::LoadStatus::unsupported, "animated GIF image"},
        {one, 100, imageio::LoadStatus::too_many_pixels, "more than the limit"},
        {huge_screen, imageio::kDefaultMaxPixels, imageio::LoadStatus::too_many_pixels, "more than the limit"},
    };
    for (const auto& c : cases) {
        imageio::LoadOptions options;
        options.max_pixels = c.max_pixels;
        const auto loaded = imageio::load_image_memory(c.bytes.data(), c.bytes.size(), options);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.status, c.status) << loaded.error;
        EXPECT_NE(loaded.error.find(c.words), std::string::npos) << loaded.error;
    }
}

}  // namespace
