// The band of rows an edge table keeps: the rows from the first to the
// last that show at least half the largest edge count, where a symbol's
// rows lie; rows above and below it cross only part of the symbol or none.
#pragma once

#include "scan/edge_table.h"

namespace stripelon {

// The direction a slice is read in; right to left reads each row mirrored.
enum class Direction { LeftToRight = 1, RightToLeft = 2 };

// The band step of the edge table on the first `rows` rows, whose counts,
// positions and light starts are filled: keeps the rows from the first to
// the last that has at least half the largest edge count, moved to the
// start of the table. Returns STP_OK, or STP_NOTHING_DECODED when rows is
// outside 1 .. 256 (the decode loop then reads no decoder on the table).
int keep_edge_band(EdgeTable& edges, int rows);

}  // namespace stripelon
