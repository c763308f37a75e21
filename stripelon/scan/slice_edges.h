// Reading a slice straight into the edge table under one threshold and
// direction: each row's cells as bits, then its edges, with no scan image
// in between. This is what the decode loop runs for every attempt; the
// scan image and find_edges (scan_image.h) remain the rule it follows.
#pragma once

#include "scan/edge_table.h"
#include "scan/scan_image.h"
#include "scantk_types.h"

namespace stripelon {

enum class SliceEdges {
    kUsable,      // the table is filled and the decoder may read it
    kUnusable,    // find_edges would have refused the table
    kUnreadable,  // build_scan_image would have refused the slice
};

// The edge table that build_scan_image(slice, direction, threshold) and
// then find_edges over the whole scan image give, and what they return.
SliceEdges find_slice_edges(const BITMAPINFOHEADER* slice, Direction direction, int threshold, EdgeTable& edges);

}  // namespace stripelon
