// The sizes a decoder may allocate for: every refusal names its reason, and
// no raster is made whose row of samples it could not index.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "raster.h"

namespace {

using imageio::LoadStatus;

TEST(SizeLimits, PicturesBeyondALimitAreRefusedWithTheirReason) {
    constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 40;
    struct Case {
        std::uint64_t width, height;
        int channels;
        std::uint64_t max_pixels;
        bool refused;
        LoadStatus status;
        const char* text;
    };
    const Case cases[] = {
        {640, 480, 3, 1'000'000, false, LoadStatus::ok, ""},
        {0, 480, 3, 1'000'000, true, LoadStatus::damaged, "no pixels"},
        {1001, 1000, 1, 1'000'000, true, LoadStatus::too_many_pixels, "more than the limit"},
        {std::uint64_t{1} << 31, 1, 1, kNoLimit, true, LoadStatus::too_many_pixels, "more than the limit"},
        // A working buffer of four bytes a pixel within 2^40 bytes.
        {std::uint64_t{1} << 20, std::uint64_t{1} << 19, 4, kNoLimit, true, LoadStatus::too_many_pixels, "too large"},
        {0x7FFFFFFF, 1, 1, kNoLimit, false, LoadStatus::ok, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.channels);
        const auto refused = imageio::refuse_size(c.width, c.height, c.channels, c.max_pixels);
        EXPECT_EQ(imageio::within_size_limits(c.width, c.height, c.channels, c.max_pixels), !c.refused);
        ASSERT_EQ(refused.has_value(), c.refused);
        if (!refused) continue;
        EXPECT_EQ(refused->status, c.status);
        EXPECT_NE(refused->error.find(c.text), std::string::npos) << refused->error;
    }
}

TEST(DecodedRaster, ReshapeGivesRowsOfEveryPixelsSamplesTopFirst) {
    imageio::Raster raster;
    EXPECT_EQ(raster.width(), 0);
    raster.reshape(5, 2, 3, 7);
    EXPECT_EQ(raster.width(), 5);
    EXPECT_EQ(raster.height(), 2);
    EXPECT_EQ(raster.channels, 3);
    EXPECT_EQ(raster.samples.width, 15);
    EXPECT_EQ(raster.samples.order, common::RowOrder::top_first);
    EXPECT_EQ(raster.samples.cells.size(), 30u);
    EXPECT_EQ(raster.samples.cell(1, 14), 7);
}

TEST(DecodedRaster, RowsTooLongToIndexAreRefusedBeforeAllocating) {
    // One sample past 2^31 - 1 a row, and the widest side there is.
    for (const int width : {715'827'883, 0x7FFFFFFF}) {
        SCOPED_TRACE(width);
        imageio::Raster raster;
        raster.reshape(2, 2, 1);
        EXPECT_THROW(raster.reshape(width, 1, 3), std::bad_alloc);
        EXPECT_EQ(raster.width(), 2);  // left as it was
        EXPECT_EQ(raster.channels, 1);
        EXPECT_EQ(raster.samples.cells.size(), 4u);
    }
}

}  // namespace
