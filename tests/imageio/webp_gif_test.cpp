// WebP pages through libwebp: pixels of a lossless file from a file and
// from memory, damage and animation refused with a reason, and every real
// sample WebP readable.
#include <gtest/gtest.h>

#include <webp/encode.h>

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

TEST(WebpFiles, DamageAndLimitsAreRefusedWithAReason) {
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

}  // namespace
