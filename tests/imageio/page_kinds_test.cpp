// The pages users have beyond plain grey and RGB files: CMYK and YCCK
// JPEG read as colour, and the recorded orientation applied (or not, when
// asked) for each of the eight Exif orientations.
#include <gtest/gtest.h>

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdlib>
#include <cstring>

#include "common/dib.h"
#include "imageio/image_file.h"
#include "jpeg_bytes.h"
#include "png_chunk.h"

namespace {

// The sample at (x, y) from the top-left of a bottom-up DIB: grey, or
// blue, green and red.
std::vector<int> shown_at(const BITMAPINFOHEADER* dib, int x, int y) {
    const int c = dib->biBitCount / 8;
    const std::uint8_t* p = common::pixel_rows(dib) +
                            static_cast<std::size_t>(dib->biHeight - 1 - y) *
                                static_cast<std::size_t>(common::row_stride(dib->biBitCount, dib->biWidth)) +
                            static_cast<std::size_t>(x * c);
    return std::vector<int>(p, p + c);
}

bool near(const std::vector<int>& got, const std::vector<int>& want, int tolerance) {
    if (got.size() != want.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::abs(got[i] - want[i]) > tolerance) return false;
    return true;
}

TEST(PageKinds, CmykAndYcckJpegAreColourPages) {
    // Four 16 x 16 blocks: cyan, magenta, yellow and black ink on white.
    const int w = 32, h = 32;
    const std::uint8_t inks[4][4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 255}};
    const std::vector<int> shown[4] = {{255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {0, 0, 0}};  // BGR
    struct Case {
        const char* name;
        J_COLOR_SPACE stored;
        bool adobe;  // Adobe's writers store the inks inverted
    };
    const Case cases[] = {
        {"Adobe CMYK", JCS_CMYK, true}, {"Adobe YCCK", JCS_YCCK, true}, {"plain CMYK", JCS_CMYK, false}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> samples(static_cast<std::size_t>(w * h * 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int ch = 0; ch < 4; ++ch) {
                    const std::uint8_t ink = inks[(y / 16) * 2 + x / 16][ch];
                    samples[static_cast<std::size_t>((y * w + x) * 4 + ch)] =
                        c.adobe ? static_cast<std::uint8_t>(255 - ink) : ink;
                }
        jpeg_bytes::Options o;
        o.samples = JCS_CMYK;
        o.stored = c.stored;
        o.adobe_marker = c.adobe;
        const auto bytes = jpeg_bytes::encode(samples, w, h, o);
        const auto loaded = imageio::load_image_memory(bytes.data(), bytes.size(), {});
        ASSERT_TRUE(loaded) << c.name << ": " << loaded.error;
        ASSERT_EQ(loaded.dib->biBitCount, 24) << c.name;
        for (int block = 0; block < 4; ++block) {
            const auto got = shown_at(loaded.dib.get(), (block % 2) * 16 + 8, (block / 2) * 16 + 8);
            EXPECT_TRUE(near(got, shown[block], 12))
                << c.name << " block " << block << ": " << got[0] << "," << got[1] << "," << got[2];
        }
    }
}

TEST(PageKinds, ExifOrientationTurnsThePageUpright) {
    // A 48 x 32 grey picture stored as four quadrants of 0, 80, 160 and
    // 240 (top-left, top-right, bottom-left, bottom-right), recorded at
    // 200 dpi across and 100 down.
    const int w = 48, h = 32;
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            samples[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(80 * ((y / 16) * 2 + x / 24));
    enum { TL = 0, TR = 80, BL = 160, BR = 240 };
    // The stored quadrant each orientation shows at the top-left,
    // top-right, bottom-left and bottom-right.
    const int shown[9][4] = {
        {TL, TR, BL, BR}, {TL, TR, BL, BR}, {TR, TL, BR, BL}, {BR, BL, TR, TL}, {BL, BR, TL, TR},
        {TL, BL, TR, BR}, {BL, TL, BR, TR}, {BR, TR, BL, TL}, {TR, BR, TL, BL},
    };
    for (int orientation = 0; orientation <= 8; ++orientation)
        for (const bool apply : {true, false}) {
            jpeg_bytes::Options o;
            o.orientation = orientation;
            o.x_dpi = 200;
            o.y_dpi = 100;
            const auto bytes = jpeg_bytes::encode(samples, w, h, o);
            imageio::LoadOptions options;
            options.apply_orientation = apply;
            const auto loaded = imageio::load_image_memory(bytes.data(), bytes.size(), options);
            ASSERT_TRUE(loaded) << orientation << ": " << loaded.error;
            const BITMAPINFOHEADER* dib = loaded.dib.get();
            const bool turned = apply && orientation >= 2;
            const bool exchanged = turned && orientation >= 5;
            EXPECT_EQ(loaded.orientation, orientation);
            EXPECT_EQ(loaded.orientation_applied, turned) << orientation;
            ASSERT_EQ(dib->biWidth, exchanged ? h : w) << orientation;
            ASSERT_EQ(dib->biHeight, exchanged ? w : h) << orientation;
            EXPECT_EQ(imageio::ppm_to_dpi(dib->biXPelsPerMeter), exchanged ? 100 : 200) << orientation;
            const int* want = shown[turned ? orientation : 1];
            const int right = dib->biWidth - 4, bottom = dib->biHeight - 4;
            const std::pair<int, int> corners[4] = {{3, 3}, {right, 3}, {3, bottom}, {right, bottom}};
            for (int corner = 0; corner < 4; ++corner)
                EXPECT_TRUE(near(shown_at(dib, corners[corner].first, corners[corner].second), {want[corner]}, 6))
                    << "orientation " << orientation << " apply " << apply << " corner " << corner;
        }
}

// A 6 x 4 grey picture, 0 in its first stored pixel, 200 elsewhere, as
// a PNG with an eXIf chunk and as a WebP with an EXIF chunk (with a
// resolution), each recording orientation 6 (turn clockwise to show).
std::vector<std::uint8_t> png_with_orientation() {
    auto dib = imageio::DibPtr(common::new_dib(6, 4, 8, 3937, 3937));
    std::uint8_t* rows = common::pixel_rows(dib.get());
    const auto stride = static_cast<std::size_t>(common::row_stride(8, 6));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            rows[static_cast<std::size_t>(3 - y) * stride + static_cast<std::size_t>(x)] = x || y ? 200 : 0;
    std::vector<std::uint8_t> png;
    EXPECT_EQ(imageio::encode_image(dib.get(), "png", png), "");
    const auto exif = jpeg_bytes::exif_orientation(6);
    const std::size_t length = exif.size() - 6;  // the TIFF structure without "Exif\0\0"
    std::vector<std::uint8_t> chunk(12 + length);
    imageio::put_be32(chunk.data(), static_cast<std::uint32_t>(length));
    std::memcpy(chunk.data() + 4, "eXIf", 4);
    std::memcpy(chunk.data() + 8, exif.data() + 6, length);
    imageio::seal_png_chunk(chunk.data());
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // after the signature and IHDR
    return png;
}

std::vector<std::uint8_t> webp_with_orientation() {
    std::vector<std::uint8_t> bgr(6 * 4 * 3, 200);
    bgr[0] = bgr[1] = bgr[2] = 0;
    std::uint8_t* still = nullptr;
    const std::size_t size = WebPEncodeLosslessBGR(bgr.data(), 6, 4, 18, &still);
    const WebPData image{still, size};
    WebPMux* mux = WebPMuxCreate(&image, 1);
    const auto exif = jpeg_bytes::exif_orientation(6, 150);
    const WebPData exif_data{exif.data() + 6, exif.size() - 6};
    WebPMuxSetChunk(mux, "EXIF", &exif_data, 1);
    WebPData out;
    WebPDataInit(&out);
    WebPMuxAssemble(mux, &out);
    std::vector<std::uint8_t> bytes(out.bytes, out.bytes + out.size);
    WebPDataClear(&out);
    WebPMuxDelete(mux);
    WebPFree(still);
    return bytes;
}

TEST(PageKinds, PngAndWebpOrientationIsAppliedToo) {
    // The PNG's resolution is its pHYs (100 dpi); the WebP's, which has
    // none of its own, that of its Exif (150 dpi).
    for (const auto& [bytes, dpi] : {std::pair{png_with_orientation(), 100}, {webp_with_orientation(), 150}}) {
        const auto loaded = imageio::load_image_memory(bytes.data(), bytes.size(), {});
        ASSERT_TRUE(loaded) << loaded.error;
        EXPECT_TRUE(loaded.resolution_recorded);
        EXPECT_EQ(imageio::ppm_to_dpi(loaded.dib->biXPelsPerMeter), dpi);
        EXPECT_EQ(loaded.orientation, 6);
        EXPECT_TRUE(loaded.orientation_applied);
        ASSERT_EQ(loaded.dib->biWidth, 4);
        ASSERT_EQ(loaded.dib->biHeight, 6);
        EXPECT_EQ(shown_at(loaded.dib.get(), 3, 0)[0], 0);  // the first stored pixel, now at the top-right
        EXPECT_EQ(shown_at(loaded.dib.get(), 0, 0)[0], 200);
    }
}

TEST(PageKinds, OnlyTiffFilesHaveFurtherPages) {
    const std::vector<std::uint8_t> samples(64, 128);
    const auto bytes = jpeg_bytes::encode(samples, 8, 8, {});
    imageio::LoadOptions options;
    options.page = 2;
    const auto loaded = imageio::load_image_memory(bytes.data(), bytes.size(), options);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.status, imageio::LoadStatus::no_such_page);
    EXPECT_EQ(loaded.pages, 1);
    EXPECT_EQ(imageio::load_image_memory(bytes.data(), bytes.size(), {}).pages, 1);
}

}  // namespace
