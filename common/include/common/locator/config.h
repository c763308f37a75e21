// The settings that drive the edge-cluster locator: the limits derived from
// a user's parameters and the few strategy choices where its two users
// differ. locate_candidates() and locate_barcode_regions() (locator.h) build
// one of these and call locate_with_config(); tests use the builders to
// check the derived limits.
#pragma once

#include <cstdint>

#include "common/grey_image.h"
#include "common/locator/locator.h"

namespace common {

// How the horizontal response of a pixel becomes an edge value.
enum class EdgeResponse {
    // 3x3 horizontal kernel / 4, both signs; edge value = 255 - truncated
    // magnitude; direction 1 (rising) or 5 (falling). The PDF417 reader.
    kBothSignsTruncated,
    // Falling edges only (page getting darker to the right): edge value =
    // maxval - |gx| rounded half up, at least 0, direction 5. On a 2-level
    // page gx is the one-pixel step p(x + 1) - p(x), otherwise the 3x3
    // kernel / 4. The 1D barcode reader.
    kFallingRounded,
};

// How the thinned edge map is split into edge pixels and the rest.
enum class EdgeThreshold {
    kMaxEntropy,  // Kapur's maximum-entropy threshold
    kOtsu,        // Otsu's between-class variance threshold
};

// How clusters accept a segment and how rectangles get their margins.
enum class ClusterSpacing {
    // No horizontal limit; margins of 4 % of the cluster's size.
    kFreeWithPercentMargins,
    // A cluster tracks its smallest half gap between neighbouring segment
    // centres and a join distance derived from it; a segment further right
    // than the join distance does not join. Margins 10 and 11 half gaps to
    // the left and right, none vertically.
    kHalfGapWithGapMargins,
};

struct LocatorConfig {
    std::int32_t tolerance;       // T: centre-row and height tolerance
    std::int32_t min_height;      // A: smallest segment height
    std::int32_t max_height;      // B: largest segment height (page rows when unbounded)
    std::int32_t min_segments;    // segments a cluster needs
    std::int32_t max_candidates;  // rectangles returned at most
    EdgeResponse edge_response;
    EdgeThreshold threshold;
    // Use the page's maxval in place of 255 (edge values, fill); when false
    // the page is taken as 8-bit whatever its record says.
    bool use_page_maxval;
    // On a 2-level page the edge map is already two-level: skip thinning,
    // histogram and threshold, its 0 pixels are the edge pixels.
    bool two_level_map_direct;
    ClusterSpacing spacing;
    std::int32_t min_half_gap;       // G (kHalfGapWithGapMargins only)
    std::int32_t min_join_distance;  // J (kHalfGapWithGapMargins only)
};

// The PDF417 reader's settings for a page of page_rows rows (integer
// arithmetic, see LocatorParameters).
LocatorConfig pdf417_locator_config(const LocatorParameters& parameters, std::int32_t page_rows);

// The 1D barcode reader's settings, limits in single precision truncated
// toward zero: T = Yres / 1000, A = 4 Yres / 1000 (1 if negative), B = the
// page's rows, s = 2.54 Xres / 1000 + 0.5, G = s / 10 + 0.5 (at least 1),
// J = 2.5 s + 0.5.
LocatorConfig barcode_locator_config(std::int32_t x_resolution, std::int32_t y_resolution, std::int32_t min_segments,
                                     std::int32_t max_candidates, std::int32_t page_rows);

// Runs the locator with explicit settings; returns the number of
// rectangles written to out (at most min(max_candidates, capacity)).
int locate_with_config(const LocatorConfig& config, const GreyView& page, CandidateRectangle* out, int capacity);

}  // namespace common
