// The symbol's module grid as first written: every grid's module centres
// worked out again for each scored row, and the colours of a row told at
// every comparison. Kept beside the tests as the reference that the
// library's module_grid_image must equal pixel for pixel.
#pragma once

#include "common/grey_image.h"
#include "second_chance/image_symbol.h"

namespace lattix_reference {

common::GreyImagePtr module_grid_image(const common::GreyImage& image, const lattix::InkBox& box, double module,
                                       int pixels_per_module, int margin, double max_pixels);

}  // namespace lattix_reference
