// Versions of the page for locating a symbol the locator missed: lightly
// smoothed (on a sharp render of about 2 pixels per module the gradient
// columns of neighbouring edges touch, and a little blur parts them),
// turned by a quarter (a card scanned portrait has horizontal bars, which
// the locator, built for vertical edges, cannot see) and at half scale (a
// fine scan of large modules blurs each edge over several pixels, too
// gently sloped for the locator's three-pixel gradient).
#pragma once

#include "common/grey_image.h"
#include "common/locator/locator.h"

namespace lattix {

// The page blurred by a 3 x 3 Gaussian of sigma about 0.6 (weights 1 4 1
// per axis, a sixth each side), edges replicated. nullptr when memory
// runs out.
common::GreyImagePtr smoothed_page(const common::GreyImage& page);

// The page turned by a quarter: row r of the result is column cols - 1 - r
// of the page, pixel (x, r) of the result pixel (cols - 1 - r, x) of the
// page (x along the row, in storage order). The symbol of a card scanned
// portrait lies upright or upside down in it, so that it is read along
// rows of the image, as the reader's stages read best. nullptr when
// memory runs out.
common::GreyImagePtr quarter_turned_page(const common::GreyImage& page);

// The page at half scale: each pixel the mean of a 2 x 2 block, an odd
// last row or column dropped. nullptr for a page under 2 x 2 or when
// memory runs out.
common::GreyImagePtr half_scale_page(const common::GreyImage& page);

// A rectangle found on a version of the page at `scale` times its size,
// in the page's own coordinates: every page pixel that one of its pixels
// covers (pixel x of the version spans page columns x / scale to
// (x + 1) / scale), kept inside the page.
common::CandidateRectangle rectangle_on_page(const common::CandidateRectangle& r, double scale,
                                             const common::GreyImage& page);

// Pixels of every other row whose horizontal or vertical grey step over
// two pixels reaches `step`: a cheap sign of print. A blank or uniform
// page has none, and locating on its variants would find nothing either.
std::size_t strong_edge_count(const common::GreyImage& page, int step);

}  // namespace lattix
