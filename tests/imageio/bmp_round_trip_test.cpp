// A packed DIB written by the kit's BMP writer comes back byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>

#include "common/dib.h"
#include "imageio/image_file.h"
#include "temp_path.h"

namespace {

using imageio::DibPtr;

// The loader's pages and the kit's DIBs have one owner type, so a page moves
// between them without release().
static_assert(std::is_same_v<imageio::DibPtr, common::DibPtr>);

DibPtr random_dib(int width, int height, int depth, std::uint32_t seed) {
    DibPtr dib(common::new_dib(width, height, depth, 7874, 7874));
    if (!dib) return dib;
    std::mt19937 rng(seed);
    const auto bytes = static_cast<std::size_t>(common::row_stride(depth, width) * height);
    std::uint8_t* rows = common::pixel_rows(dib.get());
    for (std::size_t i = 0; i < bytes; ++i) rows[i] = static_cast<std::uint8_t>(rng());
    return dib;
}

std::size_t block_bytes(const BITMAPINFOHEADER* dib) {
    return *common::dib_block_bytes(dib->biBitCount, dib->biWidth, dib->biHeight);
}

TEST(BmpRoundTrip, EveryDepthAndOddWidthIsByteIdentical) {
    const TempPath file("round_trip.bmp");
    for (int depth : {1, 4, 8, 24, 32})
        for (int width : {1, 3, 17, 33, 250}) {
            const auto original = random_dib(width, 7, depth, static_cast<std::uint32_t>(depth * 1000 + width));
            ASSERT_TRUE(original);
            ASSERT_TRUE(common::write_bmp_file(file.c_str(), original.get()));
            const auto loaded = imageio::load_image(file.str());
            ASSERT_TRUE(loaded) << loaded.error;
            ASSERT_EQ(block_bytes(loaded.dib.get()), block_bytes(original.get()));
            EXPECT_EQ(std::memcmp(loaded.dib.get(), original.get(), block_bytes(original.get())), 0)
                << depth << " bits, width " << width;
        }
}

TEST(BmpRoundTrip, SaveImageWritesTheSameFileAsTheKit) {
    const TempPath a("kit.bmp"), b("saved.bmp");
    const auto dib = random_dib(5, 4, 8, 3);
    ASSERT_TRUE(common::write_bmp_file(a.c_str(), dib.get()));
    ASSERT_EQ(imageio::save_image(b.str(), dib.get()), "");
    EXPECT_EQ(read_all(a.str()), read_all(b.str()));
}

}  // namespace
