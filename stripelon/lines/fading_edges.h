// Edges of a scan line found one after another, each against the strength
// of the edges just before it.
//
// A highlight across a glossy or curved label lifts bars and paper alike
// and leaves the bars under it a fraction of their contrast, changing
// within a character; a threshold over any window wider than an element
// takes them for paper. Here an edge is a run of grey that keeps falling
// (or rising) by enough levels, and enough means a share of what the last
// edges changed by, so the accepted contrast follows the line from one
// element to the next.
#pragma once

#include <vector>

#include "lines/scan_line.h"

namespace stripelon {

// The edges of a sampled line: a change counts when it moves the grey by
// at least `min_contrast` levels and by a share of the last two edges'
// changes.
void line_edges_fading(const std::vector<float>& profile, float min_contrast, LineScratch& scratch, LineEdges& out);

}  // namespace stripelon
