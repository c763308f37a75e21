/*
 * Checks the raster that owns its cells, the view that looks at cells held elsewhere, and the grey
 * view that adds a level count to such a view. A raster packs its rows without gaps, while a view
 * steps by a stride that may exceed the width. The tests follow pointers, sizes, stride and row
 * order from one form to the next and back. The last checks run at compile time and keep rasters
 * with different tags apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/grey_image.h"
#include "common/raster.h"

namespace {

using common::Raster;
using common::RasterView;
using common::RowOrder;

// One bad size empties both, so 0 x 5 reports width 0 as well. The pair -1 x -1 matters because
// its product is 1, which a check on the cell count alone would let through.
TEST(Raster, SizesBelowOneGiveAnEmptyRasterWithoutCells) {
    struct Case {
        int height, width;
    };
    for (const Case c : {Case{0, 5}, Case{5, 0}, Case{-3, 4}, Case{4, -3}, Case{-1, -1}}) {
        const Raster<std::int32_t> raster(c.height, c.width, 7);
        EXPECT_TRUE(raster.empty()) << c.height << " x " << c.width;
        EXPECT_EQ(raster.height, 0);
        EXPECT_EQ(raster.width, 0);
        EXPECT_TRUE(raster.cells.empty());
        EXPECT_TRUE(raster.view().empty());
    }
}

// Each value spells its own position, 10 * row + column, so a wrong index shows in the result. The
// bottom_first order is carried along as a label and does not flip the addressing: row 2 is still
// the third stored row.
TEST(Raster, CellsRowsAndViewAddressTheSameRowMajorCells) {
    Raster<std::uint8_t> raster(3, 4, 0, RowOrder::bottom_first);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) raster.cell(r, c) = static_cast<std::uint8_t>(10 * r + c);
    ASSERT_EQ(raster.cells.size(), 12u);
    EXPECT_EQ(raster.cells[1 * 4 + 2], 12);
    EXPECT_EQ(raster.row(2)[3], 23);
    EXPECT_EQ(raster.row(2).size(), 4u);

    // The view points at the raster's own cells, so the raster must outlive it.
    const RasterView<std::uint8_t> view = raster.view();
    EXPECT_EQ(view.cells, raster.cells.data());
    EXPECT_EQ(view.height, 3);
    EXPECT_EQ(view.width, 4);
    EXPECT_EQ(view.row_step(), 4u);
    EXPECT_EQ(view.order, RowOrder::bottom_first);
    EXPECT_EQ(view.cell(1, 3), 13);
    EXPECT_EQ(view.row(2)[0], 20);
}

TEST(RasterView, PaddedRowsAreReadThroughTheStride) {
    // Two rows of three cells, each row padded to five.
    const std::vector<std::uint8_t> padded = {1, 2, 3, 99, 99, 4, 5, 6, 99, 99};
    // No order is given here, so the view falls back to top_first. A row spans the three real
    // cells, and the 99s are skipped only because row 1 starts at cell 5.
    const RasterView<std::uint8_t> view{padded.data(), 2, 3, 5};
    EXPECT_EQ(view.row_step(), 5u);
    EXPECT_EQ(view.order, RowOrder::top_first);
    EXPECT_EQ(view.cell(1, 0), 4);
    EXPECT_EQ(view.row(1).size(), 3u);
    EXPECT_EQ(view.row(1)[2], 6);
}

TEST(GreyView, ReadsARasterOfBytesAndGivesItBack) {
    const std::vector<std::uint8_t> padded(2 * 8, 15);
    const RasterView<std::uint8_t> raster{padded.data(), 2, 6, 8, RowOrder::top_first};
    // The highest value follows from the level count: 16 levels give 15. The stride of 8 must
    // survive both conversions, or row 1 would be read from cell 6.
    const common::GreyView grey = common::grey_view(raster, 16);
    EXPECT_EQ(grey.pixels, padded.data());
    EXPECT_EQ(grey.height, 2);
    EXPECT_EQ(grey.width, 6);
    EXPECT_EQ(grey.levels, 16);
    EXPECT_EQ(grey.maxval, 15);
    EXPECT_EQ(grey.row_step(), 8u);
    EXPECT_EQ(grey.order, RowOrder::top_first);

    const RasterView<std::uint8_t> back = grey.raster();
    EXPECT_EQ(back.cells, raster.cells);
    EXPECT_EQ(back.height, raster.height);
    EXPECT_EQ(back.width, raster.width);
    EXPECT_EQ(back.stride, raster.stride);
    EXPECT_EQ(back.order, raster.order);
}

// Rasters of different meanings keep stages that expect a binarised image
// from being handed a grey one.
struct TwoLevel {};
// The tag makes these distinct types, and neither converts implicitly to the other.
static_assert(!std::is_convertible_v<Raster<std::uint8_t>, Raster<std::uint8_t, TwoLevel>>);
static_assert(!std::is_convertible_v<Raster<std::uint8_t, TwoLevel>, Raster<std::uint8_t>>);

}  // namespace
