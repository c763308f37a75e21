// Versions of the page for locating a symbol the locator missed: lightly
// smoothed (on a sharp render of about 2 pixels per module the gradient
// columns of neighbouring edges touch, and a little blur parts them) and
// transposed (a card scanned portrait has horizontal bars, which the
// locator, built for vertical edges, cannot see).
#pragma once

#include "common/grey_image.h"
#include "common/locator.h"

namespace lattix {

// The page blurred by a 3 x 3 Gaussian of sigma about 0.6 (weights 1 4 1
// per axis, a sixth each side), edges replicated. nullptr when memory
// runs out.
common::GreyImagePtr smoothed_page(const common::GreyImage& page);

// The page with rows and columns exchanged: pixel (x, y) of the result is
// pixel (y, x) of the page. nullptr when memory runs out.
common::GreyImagePtr transposed_page(const common::GreyImage& page);

// Pixels of every other row whose horizontal or vertical grey step over
// two pixels reaches `step`: a cheap sign of print. A blank or uniform
// page has none, and locating on its variants would find nothing either.
std::size_t strong_edge_count(const common::GreyImage& page, int step);

// A rectangle found on the transposed page, in the page's coordinates.
common::CandidateRectangle transposed_back(const common::CandidateRectangle& r);

}  // namespace lattix
