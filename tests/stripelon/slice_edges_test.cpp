// Reading a slice straight into the edge table against the rule it
// follows: the scan image of build_scan_image, then find_edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "common/dib.h"
#include "reference/scan_image.h"
#include "scan/slice_edges.h"

namespace {

using stripelon::Direction;
using stripelon::EdgeTable;
using stripelon::SliceEdges;

// A slice of bars of random widths over every row, shifted a little from
// row to row, with noisy pixels and rows of noise alone (rows outside the
// band); values span the depth's whole range.
common::DibPtr random_slice(std::mt19937& random, int width, int height, int depth) {
    common::DibPtr slice(common::new_dib(width, height, depth, 7874, 7874));
    // The largest pixel value of the depth: 255 for 8 bits, 15 for 4 bits, 1 for 1 bit.
    const int top = (1 << depth) - 1;
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
    std::vector<int> bars(static_cast<std::size_t>(width));
    // Dark and light runs of 1 to 6 pixels take turns, starting with either. The inner loop also
    // stops at the width, so the last run may be cut short.
    for (int c = 0, dark = static_cast<int>(random() % 2); c < width; dark ^= 1) {
        const int run = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < run && c < width; ++k) bars[static_cast<std::size_t>(c++)] = dark;
    }
    for (int r = 0; r < height; ++r) {
        const bool noise_row = random() % 5 == 0;
        // A shift of 0 to 2 columns moves the bars in this row. The modulo below wraps the index,
        // which keeps it inside `bars` even for a slice one pixel wide.
        const int shift = static_cast<int>(random() % 3);
        for (int c = 0; c < width; ++c) {
            const int dark = bars[static_cast<std::size_t>((c + shift) % width)];
            // Dark pixels take the lowest third of the range and light ones the highest: 0 to 85
            // and 170 to 255 at 8 bits, 0 to 5 and 10 to 15 at 4 bits. At 1 bit top / 3 is 0, so
            // the values are exactly 0 and 1.
            int value = dark != 0 ? static_cast<int>(random() % (top / 3 + 1))
                                  : top - static_cast<int>(random() % (top / 3 + 1));
            // In a row with bars about one pixel in nine takes any value of the range, which can
            // split a run or move its edge.
            if (noise_row || random() % 9 == 0) value = static_cast<int>(random() % (top + 1));
            common::write_pixel(depth, common::pixel_rows(slice.get()), stride, c, r, value);
        }
    }
    return slice;
}

// The row count is compared before the loop over rows, and each row's count before its edges, so
// both indexes stay within what the two tables hold. ASSERT_* returns from this function alone and
// needs it to be void; the caller goes on to its next combination.
void expect_same_tables(const EdgeTable& want, const EdgeTable& got) {
    ASSERT_EQ(got.retained_rows, want.retained_rows);
    ASSERT_EQ(got.cols, want.cols);
    for (int r = 0; r < want.retained_rows; ++r) {
        ASSERT_EQ(got.count(r), want.count(r)) << "row " << r;
        ASSERT_EQ(got.light_starts[r], want.light_starts[r]) << "row " << r;
        for (int i = 0; i < want.count(r); ++i)
            ASSERT_EQ(got.edge(r, i), want.edge(r, i)) << "row " << r << ", edge " << i;
    }
}

TEST(SliceEdges, MatchTheScanImageAndFindEdges) {
    struct Size {
        int width, height;
    };
    // Widths around the 16-pixel blocks and 64-bit words, the widest region
    // and a slice wider and taller than a region (both are cut to it).
    const Size sizes[] = {{1, 1},  {2, 3},   {15, 2},   {16, 4},   {17, 3},   {63, 5},    {64, 2},
                          {65, 7}, {130, 9}, {777, 21}, {2047, 3}, {2048, 4}, {2100, 260}};
    // The fixed seed gives the same slices on every run, so a failing combination can be repeated.
    std::mt19937 random(41);
    // The scan image has a byte for each cell, half a megabyte for 256 rows of 2048, so it and the
    // tables are kept on the heap and reused by every combination.
    auto scan = std::make_unique<stripelon::ScanImage>();
    auto want = std::make_unique<EdgeTable>();
    auto got = std::make_unique<EdgeTable>();
    for (const int depth : {8, 4, 1}) {
        const int top = (1 << depth) - 1;
        // Light means above the threshold, so -1 makes every pixel light, while `top` and 300 make
        // every pixel dark: rows without any change. At 0 only the value 0 is dark. With 1 bit the
        // four thresholds between the ends and -1 are all 0.
        const std::vector<int> thresholds = {-1, 0, top / 3, top / 2, top - 1, top, 300};
        for (const Size& size : sizes) {
            const common::DibPtr slice = random_slice(random, size.width, size.height, depth);
            for (const Direction direction : {Direction::LeftToRight, Direction::RightToLeft})
                for (const int threshold : thresholds) {
                    SCOPED_TRACE(testing::Message()
                                 << depth << " bits, " << size.width << " x " << size.height << ", direction "
                                 << static_cast<int>(direction) << ", threshold " << threshold);
                    ASSERT_TRUE(stripelon::build_scan_image(slice.get(), direction, threshold, *scan));
                    const int found = stripelon::find_edges(*scan, scan->cols, scan->rows, *want);
                    // Nothing of the table before may stand in for what the call writes.
                    std::fill(std::begin(got->counts), std::end(got->counts), -7);
                    std::fill(std::begin(got->light_starts), std::end(got->light_starts), -7);
                    // A negative column count cannot come from a slice, so the comparison fails
                    // unless the call sets it.
                    got->cols = -7;
                    const SliceEdges result = stripelon::find_slice_edges(slice.get(), direction, threshold, *got);
                    // Only these two results are accepted: the scan image was built from the same
                    // slice, so kUnreadable fails here.
                    ASSERT_EQ(result, found == 0 ? SliceEdges::kUsable : SliceEdges::kUnusable);
                    // Compared for an unusable result too: both ways must leave the same rows and
                    // edges even when the table is refused.
                    expect_same_tables(*want, *got);
                }
        }
    }
}

TEST(SliceEdges, RowsOfAlmostNothingButChangesMatchToo) {
    // Alternating pixels give a change at every cell; a few repeated
    // pixels bring the count just below and around the room of a row.
    auto scan = std::make_unique<stripelon::ScanImage>();
    auto want = std::make_unique<EdgeTable>();
    auto got = std::make_unique<EdgeTable>();
    for (const int depth : {8, 4, 1}) {
        const int top = (1 << depth) - 1;
        for (const int width : {2046, 2047, 2048, 2100}) {
            for (const int repeats : {0, 1, 2, 3, 4, 5}) {
                const common::DibPtr slice(common::new_dib(width, 3, depth, 7874, 7874));
                const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
                for (int r = 0; r < 3; ++r) {
                    // Odd rows start from the other value, so neighbouring rows are opposite in
                    // every column.
                    int value = r % 2;
                    for (int c = 0; c < width; ++c) {
                        // The value flips at every column except the odd ones below `repeats`.
                        // With repeats 4, row 0 runs 1 1 0 0 1 0 1 0: two pairs, hence two changes
                        // fewer than in a row that flips everywhere.
                        if (c >= repeats || c % 2 == 0) value ^= 1;  // the first pixels repeat pairwise
                        // Pixels are 0 or `top`, and the threshold top / 2 (127, 7 or 0) lies
                        // below `top` at each depth, so 0 reads dark and `top` light.
                        common::write_pixel(depth, common::pixel_rows(slice.get()), stride, c, r, value * top);
                    }
                }
                for (const Direction direction : {Direction::LeftToRight, Direction::RightToLeft}) {
                    SCOPED_TRACE(testing::Message() << depth << " bits, width " << width << ", " << repeats
                                                    << " repeats, direction " << static_cast<int>(direction));
                    ASSERT_TRUE(stripelon::build_scan_image(slice.get(), direction, top / 2, *scan));
                    const int found = stripelon::find_edges(*scan, scan->cols, scan->rows, *want);
                    ASSERT_EQ(stripelon::find_slice_edges(slice.get(), direction, top / 2, *got),
                              found == 0 ? SliceEdges::kUsable : SliceEdges::kUnusable);
                    expect_same_tables(*want, *got);
                }
            }
        }
    }
}

TEST(SliceEdges, RefusesWhatTheScanImageRefuses) {
    auto edges = std::make_unique<EdgeTable>();
    EXPECT_EQ(stripelon::find_slice_edges(nullptr, Direction::LeftToRight, 50, *edges), SliceEdges::kUnreadable);
    for (const int depth : {24, 32}) {
        const common::DibPtr slice(common::new_dib(8, 2, depth, 7874, 7874));
        EXPECT_EQ(stripelon::find_slice_edges(slice.get(), Direction::LeftToRight, 50, *edges),
                  SliceEdges::kUnreadable);
    }
    const common::DibPtr empty(common::new_dib(8, 2, 8, 7874, 7874));
    // The width is cleared after the allocation, so the pixel memory exists and only the header
    // says that there are no columns.
    empty->biWidth = 0;
    EXPECT_EQ(stripelon::find_slice_edges(empty.get(), Direction::RightToLeft, 50, *edges), SliceEdges::kUnreadable);
}

}  // namespace
