// The reference pattern: light and dark bands along the left edge of a
// scan. Its bands tell which input rows are light and which are dark, and
// so how bright a genuine hole must look (holes/judge_holes.h).
#pragma once

#include <cstdint>

#include "core/records.h"
#include "scantk_types.h"

namespace sievra {

inline constexpr int kStripColumns = 5;

// Threshold of the strip from the mean and standard deviation of its grey
// levels: round(mean - 0.2 sd), clamped into [32, 190], or [2, 11] for
// 4-bit images.
std::int32_t strip_threshold(double mean, double sd, int bit_count);

// Cuts the rows into bands of one kind, from row 0 upwards: a row is light
// when threshold <= its value, where its value is strip_sums[y] / 5 (the
// sum of its 5 strip pixels). Keeps the first 100 bands of each kind.
void split_bands(const std::int32_t* strip_sums, int rows, std::int32_t threshold, PatternRecord& record);

struct BandLimits {
    std::int32_t shortest;  // 1.4 mm
    std::int32_t longest;   // 2.4 mm
};
BandLimits band_limits(int resolution);

// Whether the recorded bands form a reference pattern: at least 3 dark and
// 1 light band, and at most 30 % of the inner dark bands and all light bands
// of a length outside the limits.
bool bands_accepted(const PatternRecord& record, int resolution);

enum class PatternOutcome { kFound, kNotFound, kFailed };

// Searches one input image (any accepted depth). `record` is the pattern
// when found and all zero otherwise.
PatternOutcome search_reference_pattern(const BITMAPINFOHEADER* image, PatternRecord& record);

}  // namespace sievra
