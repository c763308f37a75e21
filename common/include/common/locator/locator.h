// The edge-cluster locator: finds the places on a page where a barcode may
// lie, from the dense rows of tall, thin, upright bar edges that every
// barcode shows.
//
// It builds a map of horizontal intensity changes, thins it, thresholds it,
// labels the 8-connected groups of edge pixels, keeps the groups that are
// upright strokes of a height that suits the resolution, strings strokes of
// equal height and level into clusters from left to right, keeps the
// clusters with enough strokes (densest first) and turns each into a
// rectangle with a margin. The rectangles come back top of the page first.
//
// One algorithm serves both the PDF417 reader (locate_candidates) and the
// 1D barcode reader (locate_barcode_regions, on the page at its own depth:
// 2, 16 or 256 levels). What the two need differently (falling edges only,
// a step response and no thinning on 2-level pages, the Otsu threshold,
// the half gap and join distance of clusters, half-gap margins, maxval in
// place of 255) are settings (config.h), not a second copy, so
// that a fix or a speed-up reaches both readers alike.
//
// Coordinates: x is the column (0 = left), y the row in the grey image's
// storage order (row 0 = bottom line of the page, y grows upwards). All
// bounds are inclusive and lie inside the page.
//
// Nothing is kept between calls; every working buffer is allocated once per
// call and released before the call returns. The caller's image is only
// read. Any page is accepted: sizes below 3 x 3, a null pixel block, more
// than 2^31 - 1 pixels, an unusable resolution or a lack of memory simply
// give 0 rectangles. Nothing throws.
//
// Cost: two sweeps over the page (edge map with its histogram, then the
// labelling of edge runs), both working on 16 to 64 pixels at a time
// (SSE2, AVX2 or AVX-512 row kernels, see edge_rows.h; rows of
// bits for the labelling); the one page-sized working image is a byte per
// pixel, plus the runs of two rows and one record per group of edge pixels
// (about 1.0 to 1.5 bytes per page pixel in all on scanned pages). The
// pieces that are quadratic in the number of segments are bounded for
// pages that hold many thousands of them (see stages.h).
// bench_locator_bench reports time and peak working memory per page.
#pragma once

#include <cstdint>

#include "common/grey_image.h"

namespace common {

// Inclusive bounds of one place to try, in grey-image coordinates.
struct CandidateRectangle {
    std::int32_t x0;
    std::int32_t y0;
    std::int32_t x1;
    std::int32_t y1;
};

// The most rectangles either user asks for; size output arrays with it.
inline constexpr int kMaxLocatorCandidates = 10;

// The PDF417 reader's locator parameters, all integers. The limits derived
// from them (integer arithmetic, truncating division):
//   tolerance T          = resolution / 1000
//   minimum height A     = min_height_factor * resolution / 1000 (1 if negative)
//   maximum height B     = max_height_factor * resolution / 1000
//                          (the page's row count if negative)
// A resolution below 1000 pixels per metre therefore finds nothing (B = 0).
struct LocatorParameters {
    std::int32_t resolution;         // pixels per metre (biYPelsPerMeter)
    std::int32_t min_height_factor;  // 5
    std::int32_t max_height_factor;  // -1
    std::int32_t min_segments;       // 9
    std::int32_t max_candidates;     // 10
};

// The PDF417 reader's parameters for a resolution: {res, 5, -1, 9, 10}.
constexpr LocatorParameters pdf417_locator_parameters(std::int32_t resolution) {
    return {resolution, 5, -1, 9, kMaxLocatorCandidates};
}

// PDF417 localization on an 8-bit page (values 0..255; 255 is the top of
// the scale whatever the record's maxval says). Writes at most
// min(max_candidates, capacity) rectangles to out, the one whose lower edge
// is highest on the page first, and returns their number (0 when out is
// null or capacity is 0 or less).
int locate_candidates(const LocatorParameters& parameters, const GreyView& page, CandidateRectangle* out, int capacity);

// The minimum number of segments a cluster needs for a 1D barcode type:
// 51 -> 15, 52 -> 10, 53 -> 12, anything else (50, -1, ...) -> 9.
int barcode_min_segments(int barcode_type);

// 1D barcode localization on a page at its own depth (levels 2, 16 or 256;
// maxval takes the place of 255). x_resolution and y_resolution are
// biXPelsPerMeter and biYPelsPerMeter; min_segments usually comes from
// barcode_min_segments(). Writes at most min(max_candidates, capacity)
// rectangles (max_candidates is 10 for the barcode reader), top of the page
// first, and returns their number. The rectangles already carry the
// barcode margins: x0 = minx - 10 * half gap, x1 = maxx + 11 * half gap
// (clipped to the page), y0 = miny, y1 = maxy.
int locate_barcode_regions(const GreyView& page, std::int32_t x_resolution, std::int32_t y_resolution, int min_segments,
                           CandidateRectangle* out, int capacity, int max_candidates = kMaxLocatorCandidates);

}  // namespace common
