// The library's decision as an image, for comparison with the literal
// chain: binarize_page into packed rows, unpacked to 255 (white) and 0.
#pragma once

#include <opencv2/core.hpp>

#include "pipeline/pipeline.h"

namespace tonalis {

cv::Mat binarize_page_image(const cv::Mat& grey);

// Packed rows as 255 / 0 bytes.
cv::Mat unpack_rows(const BitRows& rows, cv::Size size);

}  // namespace tonalis
