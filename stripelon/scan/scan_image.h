// Thresholding a slice into the bilevel scan image, and reducing the scan
// image to the edge table.
#pragma once

#include "scan/edge_table.h"
#include "scantk_types.h"

namespace stripelon {

enum class Direction { LeftToRight = 1, RightToLeft = 2 };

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

// The band step of find_edges on the first `rows` rows, whose counts,
// positions and light starts are filled: keeps the rows from the first to
// the last that has at least half the largest edge count, moved to the
// start of the table. Returns 0, or -2 when rows is outside 1 .. 256.
int keep_edge_band(EdgeTable& edges, int rows);

}  // namespace stripelon
