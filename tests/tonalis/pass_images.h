// The library's passes run over whole images, for comparison with the
// literal chain stage by stage.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "pipeline/passes.h"

namespace tonalis_test {

// boost_rows over every row.
cv::Mat fast_boost(const cv::Mat& grey);

// mask_rows over every row, as 255 (paper) / 0, with the paper totals.
cv::Mat fast_mask(const cv::Mat& boosted, tonalis::PaperTally& tally);

// The stored surface (1/256 of a level) and the ink contrast sum of
// background_rows over every row, for a boosted image and its literal mask.
struct FastSurface {
    std::vector<std::uint16_t> surface;
    std::int64_t contrast = 0;
};
FastSurface fast_surface(const cv::Mat& boosted, const cv::Mat& mask, std::uint8_t paper_mean);

// The packed form of a 255 / 0 mask.
std::vector<std::uint8_t> packed(const cv::Mat& mask);

}  // namespace tonalis_test
