// The second chance's resamplers as first written: one full mapping of the
// cut-out pixel to the page per sample, a bounds test per sample and the
// weight sums in 64-bit integers. Kept beside the tests as the reference
// that the library's resamplers must equal pixel for pixel.
#pragma once

#include "common/grey_image.h"
#include "second_chance/resample.h"

namespace lattix_reference {

common::GreyImagePtr resample_cubic(const common::GreyImage& page, const lattix::SampleFrame& frame);
common::GreyImagePtr resample_linear(const common::GreyImage& page, const lattix::SampleFrame& frame);
common::GreyImagePtr resample_projective(const common::GreyImage& page, const lattix::Homography& map, int rows,
                                         int cols);

}  // namespace lattix_reference
