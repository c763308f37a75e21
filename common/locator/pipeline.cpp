// The locator's stages run in order over one page.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "common/locator/config.h"
#include "common/locator/stages.h"
#include "platform/exception_guard.h"

namespace common {
namespace {

int run_stages(const LocatorConfig& config, const GreyView& page, CandidateRectangle* out, int capacity) {
    const std::size_t pixels = static_cast<std::size_t>(page.height) * static_cast<std::size_t>(page.width);
    // The map is the only page-sized working image; it is uninitialised
    // because build_edge_map writes every byte.
    std::unique_ptr<std::uint8_t[]> map(new (std::nothrow) std::uint8_t[pixels]);
    if (!map) return 0;
    EdgeHistogram histogram;
    const int top = build_edge_map(config, page, map.get(), histogram);
    if (top < 0) return 0;

    int threshold = 0;  // a direct two-level map: its 0 pixels are the edges
    if (!(config.two_level_map_direct && page.levels == 2))
        threshold =
            config.threshold == EdgeThreshold::kOtsu ? otsu_threshold(histogram) : max_entropy_threshold(histogram);

    std::vector<EdgeSegment> segments = label_edges(map.get(), page.height, page.width, threshold);
    map.reset();
    filter_segments(segments, config.min_height, config.max_height);
    if (segments.empty()) return 0;
    sort_segments(segments);
    std::vector<SegmentCluster> clusters = cluster_segments(config, segments, page.width);
    select_clusters(clusters, config.min_segments, config.max_candidates);

    std::vector<CandidateRectangle> rectangles;
    rectangles.reserve(clusters.size());
    for (const SegmentCluster& cluster : clusters)
        rectangles.push_back(cluster_rectangle(config, cluster, page.height, page.width));
    sort_rectangles(rectangles);

    const std::size_t count = std::min(rectangles.size(), static_cast<std::size_t>(capacity));
    std::copy_n(rectangles.begin(), count, out);
    return static_cast<int>(count);
}

}  // namespace

int locate_with_config(const LocatorConfig& config, const GreyView& page, CandidateRectangle* out, int capacity) {
    if (out == nullptr || capacity <= 0 || config.max_candidates <= 0) return 0;
    if (page.pixels == nullptr || page.height < 3 || page.width < 3) return 0;  // no interior pixel
    if (page.stride != 0 && page.stride < page.width) return 0;                 // rows would overlap
    if (static_cast<std::uint64_t>(page.height) * static_cast<std::uint64_t>(page.width) >
        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return 0;
    // Working memory that runs out (or any other failure) finds nothing.
    return platform::guarded(0, [&] { return run_stages(config, page, out, capacity); });
}

}  // namespace common
