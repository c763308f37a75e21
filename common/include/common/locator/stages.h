// The stages of the edge-cluster locator, each a function of its own so
// that it can be checked on small hand-made inputs. locate_with_config()
// (config.h) runs them in this order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/grey_image.h"
#include "common/locator/config.h"
#include "common/locator/locator.h"

namespace common {

// Counts of the values of the thinned edge map.
struct EdgeHistogram {
    std::array<std::int64_t, 256> counts{};
    int lowest = 0;           // lowest level that occurs
    int highest = 0;          // highest level that occurs
    std::int64_t pixels = 0;  // N, all pixels of the map
};

// Fills lowest, highest and pixels from the counts (pixels = 0 when empty).
void finish_histogram(EdgeHistogram& histogram);

// The thinned edge map of a page of at least 3 x 3 pixels: map holds
// rows x cols bytes in the page's row order. Border rows and columns and
// every pixel without an edge hold the top value (255, or maxval); an edge
// pixel holds top - response strength. A pixel that is weaker than its left
// or right neighbour's unthinned value (border columns count as 0) is
// thinned back to the top value. The histogram of the result is filled.
// With config.two_level_map_direct and a 2-level page the thinning is
// skipped and the map is 0 at edge pixels, 1 elsewhere.
// Returns the top value used, or -1 when the page cannot be used (maxval
// outside 1..255 with use_page_maxval).
int build_edge_map(const LocatorConfig& config, const GreyView& page, std::uint8_t* map, EdgeHistogram& histogram);

// Kapur's maximum-entropy threshold of a histogram (single precision);
// the lowest level on ties; the level itself when only one occurs.
int max_entropy_threshold(const EdgeHistogram& histogram);

// Otsu's threshold (single precision), trying levels from the highest
// occupied one down to one above the lowest; ties keep the higher level;
// the highest occupied level when no between-class variance is positive.
int otsu_threshold(const EdgeHistogram& histogram);

// One 8-connected group of edge pixels: its bounding box, centre and the
// number that orders groups by their first pixel (row, then column).
struct EdgeSegment {
    std::int32_t label;
    std::int32_t cx;
    std::int32_t cy;
    std::int32_t minx;
    std::int32_t miny;
    std::int32_t maxx;
    std::int32_t maxy;
    std::int32_t height() const { return maxy - miny + 1; }
    std::int32_t width() const { return maxx - minx + 1; }
};

// Labels the edge pixels (map value <= threshold) of the interior of the
// map 8-connected, skipping isolated edge pixels (no edge pixel among the
// eight neighbours, border pixels included), and returns one segment per
// group in the order of each group's first pixel in row order.
std::vector<EdgeSegment> label_edges(const std::uint8_t* map, std::int32_t rows, std::int32_t cols, int threshold);

// Keeps, in order, the segments with min_height <= height <= max_height
// whose atan(width / height) is at most 0.5236 (single precision).
void filter_segments(std::vector<EdgeSegment>& segments, std::int32_t min_height, std::int32_t max_height);

// Exchange sort by cx ascending: for each position in turn, every later
// segment with a strictly smaller cx is swapped in. Above
// kExactExchangeSortLimit segments a stable sort by cx is used instead
// (same keys, equal centres then stay in label order) so that a page full
// of strokes cannot take quadratic time.
inline constexpr std::size_t kExactExchangeSortLimit = 4096;
void sort_segments(std::vector<EdgeSegment>& segments);

// A string of segments of equal height and level, grown left to right.
struct SegmentCluster {
    std::int32_t half_gap;          // smallest half gap (barcode spacing only)
    std::int32_t join_distance;     // farthest join to the right (barcode spacing only)
    std::int32_t reference_height;  // height of the first segment
    EdgeSegment last;               // the last segment added
    std::int32_t count;
    std::int32_t minx;
    std::int32_t miny;
    std::int32_t maxx;
    std::int32_t maxy;
};

// Clusters the sorted segments: each joins the candidate cluster whose last
// segment's centre row is nearest (|cy - last.cy + 1| < T, height within T
// of the reference, and with barcode spacing within the join distance),
// the earliest-made on ties, or starts a new cluster. Clusters come back in
// order of creation. page_cols starts the half gap and join distance.
std::vector<SegmentCluster> cluster_segments(const LocatorConfig& config, const std::vector<EdgeSegment>& segments,
                                             std::int32_t page_cols);

// Keeps the clusters with at least min_segments segments (creation order),
// orders them by density count / (maxx - minx + 1) from the highest down
// (exchange sort, single precision) and keeps the first max_candidates.
void select_clusters(std::vector<SegmentCluster>& clusters, std::int32_t min_segments, std::int32_t max_candidates);

// The rectangle of a cluster with the margins of the spacing strategy,
// clipped to the page.
CandidateRectangle cluster_rectangle(const LocatorConfig& config, const SegmentCluster& cluster, std::int32_t rows,
                                     std::int32_t cols);

// Exchange sort by y0 descending (the rectangle whose lower edge is highest
// on the page first).
void sort_rectangles(std::vector<CandidateRectangle>& rectangles);

}  // namespace common
