// The region cut out of a page of each depth holds the page's pixels on
// the full 8-bit scale, also where its first column starts inside a byte.
#include "region_raster.h"

#include <gtest/gtest.h>

#include <random>

#include "common/dib.h"

namespace {

int full_scale(int depth, int value) { return depth == 1 ? (value ? 255 : 0) : depth == 4 ? 17 * value : value; }

TEST(RegionRaster, EveryDepthAndOffsetReadsThePagePixelsTopFirst) {
    std::mt19937 random(23);
    const int width = 21, height = 9;
    for (int depth : {1, 4, 8, 24, 32}) {
        const common::DibPtr dib(common::new_dib(width, height, depth, 11811, 11811));
        ASSERT_TRUE(dib);
        const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
        std::uint8_t* rows = common::pixel_rows(dib.get());
        for (std::size_t i = 0; i < stride * height; ++i) rows[i] = static_cast<std::uint8_t>(random());
        for (int x : {0, 1, 3, 8, 13})
            for (int y : {0, 2}) {
                SCOPED_TRACE(testing::Message() << depth << " bits, x " << x << ", y " << y);
                perfocr::RegionError error{};
                const auto region = perfocr::cut_region(dib.get(), x, y, 7, 5, error);
                ASSERT_TRUE(region);
                EXPECT_EQ(error, perfocr::RegionError::None);
                EXPECT_EQ(region->order, common::RowOrder::top_first);
                for (int j = 0; j < region->height; ++j)
                    for (int i = 0; i < region->width; ++i)
                        ASSERT_EQ(region->cell(j, i),
                                  full_scale(depth, common::read_pixel(depth, rows, stride, x + i, y + 4 - j)))
                            << "pixel " << i << ", row " << j;
            }
    }
}

}  // namespace
