// Whether the light beside a symbol on a scan line is paper, judged on the
// line's grey rather than on its edges.
//
// A specular stripe or a fold across a label can wash the bars under it
// out so far that every threshold takes them for paper: the part of the
// symbol before it then ends in a "quiet zone" and, for a symbology
// without a check character, reads as a shorter text. The washed bars
// still dip below the paper beside them; a real quiet zone has no dips,
// only the slow change of light across the label.
#pragma once

#include <vector>

#include "stripelon.h"

namespace stripelon {

// True when no sample of profile[from..to] (sample positions, clipped to
// the profile) lies below the lighter of the highest grey before it and
// the highest after it, within the span, by more than a share of the
// symbol's contrast `paper - ink` (and more than the noise of the paper):
// `share` of it, kDipShare unless told.
inline constexpr float kDipShare = 0.3f;
bool quiet_in_grey(const std::vector<float>& profile, float from, float to, float ink, float paper,
                   float share = kDipShare);

// The grey of the page row through a region's middle, reaching beyond both
// of its ends: a region located up to a specular stripe ends where the
// symbol's washed-out bars begin, so the quiet zone of what it shows lies
// outside it.
struct RegionGrey {
    std::vector<float> profile;  // page columns first_column, first_column + 1, ...
    int first_column = 0;
    int region_column = 0;  // the page column of the region's first column
    int region_columns = 0;
};

// The region's row with a quarter of the region's width (and 16 columns)
// beside each end, clipped to the page; an empty profile when memory runs
// out or the region lies outside the page.
RegionGrey region_grey(const BITMAPINFOHEADER* page, const BarRegion& region);

}  // namespace stripelon
