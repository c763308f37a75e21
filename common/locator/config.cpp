// Derived limits and strategy choices of the locator's two users.
#include "common/locator/config.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace common {
namespace {

// Saturates at the int32 limits, so an oversized product can't wrap to a small or negative limit.
std::int32_t clamp_to_int32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Truncates a single-precision value toward zero into the int32 range.
std::int32_t truncate_float(float value) {
    // Only NaN differs from itself; it must be caught here because both range tests below are
    // false for it.
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483520.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

// Heights and tolerance are thousandths of the resolution, truncated: a resolution of 12000 gives
// a tolerance of 12, and a height factor of 4 gives 48. A negative minimum becomes 1, and a
// negative maximum becomes the page height.
LocatorConfig pdf417_locator_config(const LocatorParameters& parameters, std::int32_t page_rows) {
    const std::int64_t res = parameters.resolution;
    LocatorConfig config{};
    config.tolerance = clamp_to_int32(res / 1000);
    std::int64_t min_height = parameters.min_height_factor * res / 1000;
    if (min_height < 0) min_height = 1;
    std::int64_t max_height = parameters.max_height_factor * res / 1000;
    if (max_height < 0) max_height = page_rows;
    config.min_height = clamp_to_int32(min_height);
    config.max_height = clamp_to_int32(max_height);
    config.min_segments = parameters.min_segments;
    config.max_candidates = parameters.max_candidates;
    config.edge_response = EdgeResponse::kBothSignsTruncated;
    config.threshold = EdgeThreshold::kMaxEntropy;
    config.use_page_maxval = false;
    config.two_level_map_direct = false;
    config.spacing = ClusterSpacing::kFreeWithPercentMargins;
    // Clustering and the rectangle margins read the spacing values only in the half-gap mode, so
    // zero has no effect here.
    config.min_half_gap = 0;
    config.min_join_distance = 0;
    return config;
}

LocatorConfig barcode_locator_config(std::int32_t x_resolution, std::int32_t y_resolution, std::int32_t min_segments,
                                     std::int32_t max_candidates, std::int32_t page_rows) {
    const float xres = static_cast<float>(x_resolution);
    const float yres = static_cast<float>(y_resolution);
    LocatorConfig config{};
    // A y_resolution of 12000 gives tolerance 12 and minimum height 48.
    config.tolerance = truncate_float(yres / 1000.0f);
    std::int32_t min_height = truncate_float(4.0f * yres / 1000.0f);
    if (min_height < 0) min_height = 1;
    // At 12000 this is -12, so the next line replaces it with the page height and no segment is
    // too tall unless it exceeds the page.
    std::int32_t max_height = truncate_float(-1.0f * yres / 1000.0f);
    if (max_height < 0) max_height = page_rows;
    config.min_height = min_height;
    config.max_height = max_height;
    config.min_segments = min_segments;
    config.max_candidates = max_candidates;
    config.edge_response = EdgeResponse::kFallingRounded;
    config.threshold = EdgeThreshold::kOtsu;
    config.use_page_maxval = true;
    config.two_level_map_direct = true;
    config.spacing = ClusterSpacing::kHalfGapWithGapMargins;
    // An x_resolution of 12000 gives 30.98, truncated to 30; the half gap is then 3 and the join
    // distance 75.
    const std::int32_t spacing = truncate_float(2.54f * xres / 1000.0f + 0.5f);
    std::int32_t half_gap = truncate_float(static_cast<float>(spacing) / 10.0f + 0.5f);
    // At 1000 the spacing is 3 and the half gap truncates to 0; raising it to 1 keeps a side
    // margin around the cluster.
    if (half_gap < 1) half_gap = 1;
    config.min_half_gap = half_gap;
    config.min_join_distance = truncate_float(2.5f * static_cast<float>(spacing) + 0.5f);
    return config;
}

}  // namespace common
