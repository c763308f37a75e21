// The body of DOvuridi with the decision as a parameter, so that the
// handling of every outcome (refusal, failure inside OpenCV, no memory for
// the output) can be exercised with any decision function.
#pragma once

#include <opencv2/core.hpp>

#include "pipeline/pipeline.h"
#include "scantk_types.h"

namespace tonalis {

// Writes the 1-bit rows of an 8-bit grey image; false when it decides
// nothing (nothing written); may throw.
using Decision = bool (*)(const cv::Mat& grey, const BitRows& out);

// Checks the input, runs `decide` on its grey rows and hands back the
// 1-bit packed DIB, with the results and codes documented for DOvuridi.
// Nothing is thrown: whatever `decide` throws becomes
// TONALIS_PROCESSING_FAILED, a decision of nothing TONALIS_BAD_IMAGE; on
// either, the output block is released and *output left untouched.
int binarize_dib(const BITMAPINFOHEADER* input, BITMAPINFOHEADER** output, Decision decide);

}  // namespace tonalis
