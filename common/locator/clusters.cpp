// From edge segments to candidate rectangles: filtering, the left-to-right
// clustering, the density order and the rectangles with their margins.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/locator/stages.h"

namespace common {
namespace {

// The rounded single-precision value of 0.5236 (30 degrees).
constexpr float kMostSlant = 0.5236f;

// Truncates a non-negative single-precision value into the int32 range.
std::int32_t truncate_positive(float value) {
    // The negated test also sends NaN to 0, because converting NaN to an integer is undefined.
    if (!(value > 0.0f)) return 0;
    // This is the largest single-precision value below 2^31, so the cast below only sees values
    // that fit.
    if (value >= 2147483520.0f) return 2147483647;
    return static_cast<std::int32_t>(value);
}

// The upper bound is applied last and wins if the bounds cross: with low 0 and high -1 the result
// is -1.
std::int32_t clip(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<std::int32_t>(std::min(std::max(value, low), high));
}

// Clusters indexed by the centre row of their last segment, so that a
// segment only looks at clusters whose last centre row is within reach.
class RowBuckets {
public:
    // One bucket exists even for zero rows, so index() has something to clamp to.
    explicit RowBuckets(std::int32_t rows) : buckets_(static_cast<std::size_t>(rows > 0 ? rows : 1)) {}

    // slot_ keeps a single position per cluster, so a cluster may sit in one bucket at a time and
    // must be removed before it is inserted again.
    void insert(std::int32_t cluster, std::int32_t row) {
        auto& bucket = buckets_[index(row)];
        if (static_cast<std::size_t>(cluster) >= slot_.size()) slot_.resize(static_cast<std::size_t>(cluster) + 1);
        slot_[static_cast<std::size_t>(cluster)] = bucket.size();
        bucket.push_back(cluster);
    }

    // Takes constant time by moving the bucket's last entry into the gap and updating that entry's
    // slot. The row must be the one given to insert(), or the slot would be applied to the wrong
    // bucket. The order within a bucket changes, so callers can't rely on it.
    void remove(std::int32_t cluster, std::int32_t row) {
        auto& bucket = buckets_[index(row)];
        const std::size_t at = slot_[static_cast<std::size_t>(cluster)];
        const std::int32_t moved = bucket.back();
        bucket[at] = moved;
        slot_[static_cast<std::size_t>(moved)] = at;
        bucket.pop_back();
    }

    const std::vector<std::int32_t>& at(std::int32_t row) const { return buckets_[index(row)]; }
    std::int32_t rows() const { return static_cast<std::int32_t>(buckets_.size()); }

private:
    // Rows out of range share the first or last bucket in insert(), remove() and at() alike, so a
    // cluster is found again under the same row.
    std::size_t index(std::int32_t row) const {
        const auto last = static_cast<std::int32_t>(buckets_.size()) - 1;
        return static_cast<std::size_t>(row < 0 ? 0 : (row > last ? last : row));
    }

    std::vector<std::vector<std::int32_t>> buckets_;
    std::vector<std::size_t> slot_;
};

// Whether cluster k may take segment c, and its vertical offset d.
bool accepts(const LocatorConfig& config, const SegmentCluster& cluster, const EdgeSegment& c, std::int64_t& offset) {
    // The offset is zero when c's centre row is one less than the last one. With tolerance 5 and
    // last.cy 100, it is 0 at cy 99, and cy 95 to 103 pass.
    const std::int64_t d = std::llabs(static_cast<std::int64_t>(c.cy) - cluster.last.cy + 1);
    if (d >= config.tolerance) return false;
    // The reference is the height of the cluster's first segment and doesn't follow later ones, so
    // heights can't drift along a cluster. A difference equal to the tolerance still passes,
    // unlike the offset above.
    if (std::llabs(static_cast<std::int64_t>(c.height()) - cluster.reference_height) > config.tolerance) return false;
    if (config.spacing == ClusterSpacing::kHalfGapWithGapMargins &&
        static_cast<std::int64_t>(c.cx) - cluster.last.cx + 1 > cluster.join_distance)
        return false;
    offset = d;
    return true;
}

// The growth of a cluster's half gap and join distance when c joins it.
void update_spacing(const LocatorConfig& config, SegmentCluster& cluster, const EdgeSegment& c) {
    // Reads the previous segment from cluster.last, so it must run before that is replaced.
    // Centres 100 and 125 give a gap of 12.
    const std::int64_t gap = (static_cast<std::int64_t>(c.cx) - cluster.last.cx) / 2;
    // The half gap can only shrink: a wider gap leaves it alone, and a narrow one lowers it no
    // further than min_half_gap.
    const std::int64_t half_gap =
        std::min<std::int64_t>(cluster.half_gap, std::max<std::int64_t>(config.min_half_gap, gap));
    cluster.half_gap = static_cast<std::int32_t>(half_gap);
    // A half gap of 12 gives 180.5, truncated to a reach of 180.
    const std::int32_t reach = truncate_positive(static_cast<float>(cluster.half_gap) * 10.0f * 1.5f + 0.5f);
    cluster.join_distance = std::min(cluster.join_distance, std::max(config.min_join_distance, reach));
}

// Exchange sort: for each position in turn, every later element that
// comes strictly before the one then at that position is swapped in.
template <class T, class Before>
void exchange_sort(std::vector<T>& items, Before before) {
    // Not stable: 2a, 2b, 1 becomes 1, 2b, 2a, because the swap carries 2a past its equal.
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (before(items[j], items[i])) std::swap(items[i], items[j]);
}

// The exchange sort up to its size limit, a stable sort beyond it.
template <class T, class Before>
void bounded_exchange_sort(std::vector<T>& items, Before before) {
    // The two branches can order equal elements differently, so changing the limit can change
    // results as well as running time.
    if (items.size() <= kExactExchangeSortLimit) exchange_sort(items, before);
    else std::stable_sort(items.begin(), items.end(), before);
}

}  // namespace

void filter_segments(std::vector<EdgeSegment>& segments, std::int32_t min_height, std::int32_t max_height) {
    std::size_t kept = 0;
    for (const EdgeSegment& s : segments) {
        const std::int32_t height = s.height();
        if (height < min_height || height > max_height) continue;
        // At a height of 100, a width of 57 stays under the limit and a width of 58 exceeds it.
        const float slant = static_cast<float>(std::atan(static_cast<double>(s.width()) / static_cast<double>(height)));
        if (slant > kMostSlant) continue;
        // kept never runs ahead of the element being read, so compacting in place loses no unread
        // segment.
        segments[kept++] = s;
    }
    segments.resize(kept);
}

void sort_segments(std::vector<EdgeSegment>& segments) {
    bounded_exchange_sort(segments, [](const EdgeSegment& a, const EdgeSegment& b) { return a.cx < b.cx; });
}

// Makes one greedy pass: each segment joins the accepting cluster with the smallest vertical
// offset or opens a new one, and is never moved later. The segments should come from
// sort_segments(), since the gaps are measured from the segment that joined last.
std::vector<SegmentCluster> cluster_segments(const LocatorConfig& config, const std::vector<EdgeSegment>& segments,
                                             std::int32_t page_cols) {
    std::vector<SegmentCluster> clusters;
    if (segments.empty() || config.tolerance <= 0) {
        // Nothing can join anything: every segment is a cluster of its own.
        for (const EdgeSegment& c : segments)
            clusters.push_back({page_cols, page_cols, c.height(), c, 1, c.minx, c.miny, c.maxx, c.maxy});
        return clusters;
    }
    std::int32_t rows = 1;
    for (const EdgeSegment& c : segments) rows = std::max(rows, c.cy + 1);
    RowBuckets buckets(rows);
    const std::int64_t reach = config.tolerance - 1;  // |cy - last.cy + 1| <= T - 1

    for (const EdgeSegment& c : segments) {
        // Rows of last centres that may accept c: last.cy in cy + 1 +- (T - 1).
        const std::int64_t centre = static_cast<std::int64_t>(c.cy) + 1;
        // With tolerance 5 and cy 100 the rows searched are 97 to 105, cut to the buckets that
        // exist.
        const std::int64_t low = std::max<std::int64_t>(0, centre - reach);
        const std::int64_t high = std::min<std::int64_t>(buckets.rows() - 1, centre + reach);
        std::int32_t best = -1;
        std::int64_t best_offset = 0;
        for (std::int64_t row = low; row <= high; ++row) {
            for (const std::int32_t k : buckets.at(static_cast<std::int32_t>(row))) {
                std::int64_t offset = 0;
                if (!accepts(config, clusters[static_cast<std::size_t>(k)], c, offset)) continue;
                // Equal offsets go to the lowest index, the cluster opened first. The explicit
                // test keeps the choice independent of bucket order, which remove() disturbs.
                if (best < 0 || offset < best_offset || (offset == best_offset && k < best)) {
                    best = k;
                    best_offset = offset;
                }
            }
        }
        if (best < 0) {
            const auto k = static_cast<std::int32_t>(clusters.size());
            // Both spacing values start at the page width, so the first join can bring them down
            // to the measured gap.
            clusters.push_back({page_cols, page_cols, c.height(), c, 1, c.minx, c.miny, c.maxx, c.maxy});
            buckets.insert(k, c.cy);
            continue;
        }
        SegmentCluster& cluster = clusters[static_cast<std::size_t>(best)];
        cluster.count += 1;
        cluster.minx = std::min(cluster.minx, c.minx);
        cluster.miny = std::min(cluster.miny, c.miny);
        cluster.maxx = std::max(cluster.maxx, c.maxx);
        cluster.maxy = std::max(cluster.maxy, c.maxy);
        // This call and remove() below both need the old cluster.last, so they must come before
        // its assignment.
        if (config.spacing == ClusterSpacing::kHalfGapWithGapMargins) update_spacing(config, cluster, c);
        buckets.remove(best, cluster.last.cy);
        cluster.last = c;
        buckets.insert(best, c.cy);
    }
    return clusters;
}

// Small clusters are dropped before the ordering, so they can't use up places among the
// max_candidates densest ones.
void select_clusters(std::vector<SegmentCluster>& clusters, std::int32_t min_segments, std::int32_t max_candidates) {
    std::size_t kept = 0;
    for (const SegmentCluster& cluster : clusters)
        if (cluster.count >= min_segments) clusters[kept++] = cluster;
    clusters.resize(kept);
    // Density is segments per column spanned: 20 segments over columns 100 to 299 give 0.1.
    auto density = [](const SegmentCluster& c) {
        return static_cast<float>(c.count) / static_cast<float>(static_cast<std::int64_t>(c.maxx) - c.minx + 1);
    };
    bounded_exchange_sort(clusters,
                          [&](const SegmentCluster& a, const SegmentCluster& b) { return density(a) > density(b); });
    // A zero or negative maximum leaves no clusters at all.
    const std::size_t limit = max_candidates > 0 ? static_cast<std::size_t>(max_candidates) : 0;
    if (clusters.size() > limit) clusters.resize(limit);
}

CandidateRectangle cluster_rectangle(const LocatorConfig& config, const SegmentCluster& cluster, std::int32_t rows,
                                     std::int32_t cols) {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (config.spacing == ClusterSpacing::kHalfGapWithGapMargins) {
        // With half gap 12, minx 500 and maxx 900, the rectangle runs from 380 to 1032 before
        // clipping. Rows get no margin in this mode.
        x0 = static_cast<std::int64_t>(cluster.minx) - 10 * static_cast<std::int64_t>(cluster.half_gap);
        x1 = static_cast<std::int64_t>(cluster.maxx) + 11 * static_cast<std::int64_t>(cluster.half_gap);
        y0 = cluster.miny;
        y1 = cluster.maxy;
    } else {
        // Integer division rounds the four percent down: an extent of 250 gives a margin of 10,
        // and one below 25 gives none.
        const std::int64_t mx = (4 * (static_cast<std::int64_t>(cluster.maxx) - cluster.minx + 1)) / 100;
        const std::int64_t my = (4 * (static_cast<std::int64_t>(cluster.maxy) - cluster.miny + 1)) / 100;
        x0 = cluster.minx - mx;
        y0 = cluster.miny - my;
        x1 = cluster.maxx + mx;
        y1 = cluster.maxy + my;
    }
    return {clip(x0, 0, cols - 1), clip(y0, 0, rows - 1), clip(x1, 0, cols - 1), clip(y1, 0, rows - 1)};
}

// Orders by descending y0. It uses the exchange sort at any size, so equal y0 values may change
// places and the time grows with the square of the count.
void sort_rectangles(std::vector<CandidateRectangle>& rectangles) {
    exchange_sort(rectangles, [](const CandidateRectangle& a, const CandidateRectangle& b) { return a.y0 > b.y0; });
}

}  // namespace common
