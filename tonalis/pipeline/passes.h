// The four passes of binarize_page, each over rows [first, end) of a strip,
// so that strips can run on different threads. All images are one 8-bit
// channel, rows in the input's storage order.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

#include "pipeline/pipeline.h"

namespace tonalis {

// Grey sum and count of the paper pixels.
struct PaperTally {
    std::int64_t grey_sum = 0;
    std::int64_t count = 0;
};

// 1. S := S - round(0.2 * (max5x5(S) - S)), saturated at 0; the maximum
//    over the pixels inside the image. Writes rows [first, end) of boosted.
void boost_rows(const cv::Mat& grey, cv::Mat& boosted, int first, int end);

// 2. Bit 1 (paper) where boosted > round(mean * (1 + k * (deviation / R -
//    1))) over the 9 x 9 window (replicated border). Returns the paper
//    totals of the rows written.
PaperTally mask_rows(const cv::Mat& boosted, int first, int end, const BitRows& mask);

class ExactBackground;

// 3. The background surface, in 1/256 of a grey level (rounded), at rows
//    [first, end) of `surface` (width values a row), and the summed
//    contrast max(round(B) - S, 0) of the ink pixels of these rows.
std::int64_t background_rows(ExactBackground& exact, int first, int end, std::uint16_t* surface);

// 4. The answer: bit 1 (white) where S > round(B * factor), rows [first, end).
void decide_rows(ExactBackground& exact, const std::uint16_t* surface, double factor, int first, int end,
                 const BitRows& out);

}  // namespace tonalis
