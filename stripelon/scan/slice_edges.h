// Reading a slice straight into the edge table under one threshold and
// direction: each row's cells as bits, then its edges, with no scan image
// in between. This is what the decode loop runs for every attempt. The
// rule it follows, a bilevel scan image of the slice and then its edges,
// is written out step by step beside the tests, which hold this against it.
#pragma once

#include "scan/edge_band.h"
#include "scan/edge_table.h"
#include "scantk_types.h"

namespace stripelon {

enum class SliceEdges {
    kUsable,      // the table is filled and the decoder may read it
    kUnusable,    // no band of rows with edges: nothing to decode
    kUnreadable,  // a slice of a depth or size that cannot be read
};

// The edge table of the slice under the threshold, read in the direction:
// per row (at most 256 rows of 2048 cells) the changes between light and
// dark, alternating bar start and bar end, dark cells before the first
// light-to-dark change ignored; then the band of rows kept
// (keep_edge_band).
SliceEdges find_slice_edges(const BITMAPINFOHEADER* slice, Direction direction, int threshold, EdgeTable& edges);

}  // namespace stripelon
