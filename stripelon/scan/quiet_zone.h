// Whether a row crosses a whole symbol: light before its first bar and
// after its last one, in this row and in the rows beside it.
//
// A scan line that enters a turned symbol through its top or bottom edge
// begins inside the data, and one that leaves that way ends inside it;
// such a line still sees light before or after the part it crosses (the
// paper above or below the symbol), so the light in the row itself does
// not tell it apart. The rows nearer the symbol's middle do: they carry
// bars where that line sees its "quiet zone", while beside a real quiet
// zone they are light as well (a turn of a few degrees moves a bar by
// well under a pixel over three rows).
#pragma once

#include "scan/edge_table.h"

namespace stripelon {

// Quiet zones in narrow widths: in front of the first bar and behind the
// last one. Light that runs into the region's edge counts from the edge
// minimum on, wider than any space inside a symbol of these four
// symbologies (4 modules), since the region may be cut close to the bars.
inline constexpr float kQuietBefore = 10.0f;
inline constexpr float kQuietAfter = 7.0f;
inline constexpr float kQuietAtRegionEdge = 5.0f;

// True when the row's symbol, from edge 0 to bar end `last_edge` (an odd
// edge index), has light of the quiet widths before and after it (at the
// narrow width `module`, in pixels), and no row within three rows of it
// has an edge inside those quiet zones.
bool crosses_whole_symbol(const EdgeTable& edges, int row, int last_edge, float module);

// The two halves of that test: the quiet zone before edge 0, and the one
// after bar end `last_edge`.
bool quiet_before(const EdgeTable& edges, int row, float module);
bool quiet_after(const EdgeTable& edges, int row, int last_edge, float module);

}  // namespace stripelon
