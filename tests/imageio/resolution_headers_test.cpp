// The resolution readers on small hand-made headers (the fuzz seeds):
// little- and big-endian TIFF, JFIF density, Exif inside JPEG, PNG pHYs.
#include <gtest/gtest.h>

#include <string>

#include "resolution.h"
#include "temp_path.h"

namespace {

std::vector<std::uint8_t> seed(const char* name) {
    return read_all(std::string(SCANTK_SOURCE_DIR) + "/fuzz/imageio/corpus_resolution/" + name);
}

TEST(ResolutionHeaders, ReadsEveryKindOfRecord) {
    struct Case {
        const char* file;
        std::optional<imageio::Resolution> (*reader)(const std::uint8_t*, std::size_t);
        int ppm;
    };
    // clang-format off
    const Case cases[] = {
        {"le.tif", imageio::tiff_resolution, 11811},
        {"be.tif", imageio::tiff_resolution, 11811},
        {"jfif_exif.jpg", imageio::jpeg_resolution, 7874},   // JFIF density wins
        {"exif_only.jpg", imageio::jpeg_resolution, 11811},  // JFIF without a unit: Exif
        {"phys.png", imageio::png_resolution, 7874},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto bytes = seed(c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        const auto res = c.reader(bytes.data(), bytes.size());
        ASSERT_TRUE(res) << c.file;
        EXPECT_EQ(res->x_ppm, c.ppm) << c.file;
        EXPECT_EQ(res->y_ppm, c.ppm) << c.file;
        // Every shorter prefix is read safely (and mostly gives nothing).
        for (std::size_t n = 0; n < bytes.size(); ++n) c.reader(bytes.data(), n);
    }
}

}  // namespace
