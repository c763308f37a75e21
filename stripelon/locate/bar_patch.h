// Whether a page shows bars anywhere, at any angle, before it is read
// along scan lines: a page of print without a barcode then costs the
// look at its texture instead of a hundred lines each thresholded and
// decoded.
//
// The page is cut into blocks of about 0.6 mm; in each, the gradients say
// how much of the block's edge energy runs in one direction (parallel
// edges, as bars, a rule or the strokes of a line of text have) against
// the paper's noise. A barcode is a patch of such blocks, one direction
// throughout, at least 4 mm along the edges (the shortest bars the
// locator takes too) and 5 mm across them. Strokes of text are shorter
// than that: the light between two lines of text breaks them; a rule is
// long but a single edge pair across.
#pragma once

#include "common/grey_image.h"

namespace stripelon {

// Whether `page` (any row order) holds a patch of parallel edges as large
// as the bars of a barcode; `pels_per_metre` is its resolution. True for
// a page too small to judge, or of no resolution or one beyond 2500 dpi.
bool shows_bar_patch(const common::GreyView& page, int pels_per_metre);

}  // namespace stripelon
