// The reading of a slice written out step by step: thresholding it into a
// bilevel scan image, then reducing the scan image to the edge table. The
// library reads slices straight into the edge table (scan/slice_edges.h);
// this is the rule that path is held against.
#pragma once

#include <cstdint>

#include "scan/edge_band.h"
#include "scan/edge_table.h"
#include "scantk_types.h"

namespace stripelon {

// One cell per pixel in reading direction (1 light, 0 dark).
struct ScanImage {
    int rows = 0;
    int cols = 0;
    std::uint8_t cells[kMaxRegionRows][kMaxRegionCols];
};

// Fills the scan image from a slice of 1, 4 or 8 bits: cell (r, c) is 1
// when the raw pixel value (the palette index) is above the threshold.
// Right to left reads every row mirrored. At most 256 rows and 2048
// columns are used. Returns false for a slice it cannot read.
bool build_scan_image(const BITMAPINFOHEADER* slice, Direction direction, int threshold, ScanImage& scan);

// Records the light/dark changes of the first `rows` rows of `width`
// cells, alternating bar start and bar end and ignoring dark pixels before
// the first light-to-dark change, then keeps the band of rows from the
// first to the last row that has at least half the largest edge count.
// Returns 0 when the table is usable, -2 otherwise.
int find_edges(const ScanImage& scan, int width, int rows, EdgeTable& edges);

}  // namespace stripelon
