// The body of DOvuridi with the decision as a parameter, so that the
// handling of every outcome (refusal, failure inside OpenCV, no memory for
// the output) can be exercised with any decision function.
#pragma once

#include <opencv2/core.hpp>

#include "scantk_types.h"

namespace tonalis {

// Turns an 8-bit grey image into R (255 white, 0 black); may throw.
using Decision = cv::Mat (*)(const cv::Mat& grey);

// Checks the input, runs `decide` on its grey rows and hands back the
// 1-bit packed DIB, with the results and codes documented for DOvuridi.
// Nothing is thrown: OpenCV errors and allocation failures become
// TONALIS_PROCESSING_FAILED, an empty decision TONALIS_BAD_IMAGE.
int binarize_dib(const BITMAPINFOHEADER* input, BITMAPINFOHEADER** output, Decision decide);

}  // namespace tonalis
