// The symbol sampled on its own module grid: a render whose modules are
// about a pixel wide, scaled by nearest pixels (aliased), has some modules
// two pixels wide and the rest one, so an element may measure a module
// more than it is however it is resampled. Every pixel there still holds
// the module under its centre, so reading the pixel at each module's
// centre along the symbol's exact pitch (the ink's width over its modules)
// gives every module back at one width.
#pragma once

#include "common/grey_image.h"
#include "second_chance/image_symbol.h"

namespace lattix {

// The ink box of an upright symbol of `module` pixels per module resampled
// so that each module is `pixels_per_module` pixels wide (and rows scaled
// alike), the pixel at each module's centre repeated over it, within a
// `margin` of paper on every side. nullptr when the box holds no whole
// module count, the size would pass `max_pixels`, or memory runs out.
common::GreyImagePtr module_grid_image(const common::GreyImage& image, const InkBox& box, double module,
                                       int pixels_per_module, int margin, double max_pixels);

}  // namespace lattix
