// Versions of the page for locating a symbol the locator missed: lightly
// smoothed (on a sharp render of about 2 pixels per module the gradient
// columns of neighbouring edges touch, and a little blur parts them) and
// turned by a quarter (a card scanned portrait has horizontal bars, which
// the locator, built for vertical edges, cannot see).
#pragma once

#include "common/grey_image.h"
#include "common/locator.h"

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

// Pixels of every other row whose horizontal or vertical grey step over
// two pixels reaches `step`: a cheap sign of print. A blank or uniform
// page has none, and locating on its variants would find nothing either.
std::size_t strong_edge_count(const common::GreyImage& page, int step);

}  // namespace lattix
