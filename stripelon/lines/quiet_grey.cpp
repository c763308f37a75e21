#include "lines/quiet_grey.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/dib.h"
#include "scan/slice.h"

namespace stripelon {
namespace {

// A dip deeper than this share of the symbol's contrast is a bar: bars
// under a highlight keep a tenth to a half of it at its centre and most of
// it at its flanks, where paper noise and the shading of a curved label
// dip by a few levels.
constexpr float kSmallestDip = 6.0f;

// Columns taken beside each end of a region: a quarter of its width holds
// the quiet zone of the shortest symbol that fills it, and a few columns
// more that of a region cut close.
constexpr int kBesideShare = 4;
constexpr int kBesideColumns = 16;

}  // namespace

bool quiet_in_grey(const std::vector<float>& profile, float from, float to, float ink, float paper, float share) {
    const int n = static_cast<int>(profile.size());
    const int first = std::max(0, static_cast<int>(std::ceil(from)));
    const int last = std::min(n - 1, static_cast<int>(std::floor(to)));
    if (last - first < 2) return true;
    // Smoothed over three samples: single noisy pixels are no dips.
    std::vector<float> s(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        const float left = profile[static_cast<std::size_t>(std::max(i - 1, 0))];
        const float right = profile[static_cast<std::size_t>(std::min(i + 1, n - 1))];
        s[static_cast<std::size_t>(i - first)] = 0.25f * (left + 2.0f * profile[static_cast<std::size_t>(i)] + right);
    }
    const float limit = std::max(kSmallestDip, share * (paper - ink));
    // The highest grey after each sample, then a pass from the start.
    std::vector<float> after(s.size());
    float high = -1e30f;
    for (std::size_t k = s.size(); k-- > 0;) {
        after[k] = high;
        high = std::max(high, s[k]);
    }
    float before = -1e30f;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (std::min(before, after[k]) - s[k] > limit) return false;
        before = std::max(before, s[k]);
    }
    return true;
}

RegionGrey region_grey(const BITMAPINFOHEADER* page, const BarRegion& region) {
    RegionGrey grey;
    if (page == nullptr || region.width < 1 || region.height < 1 || region.x < 0 || region.y < 0) return grey;
    if (static_cast<long long>(region.x) + region.width > page->biWidth ||
        static_cast<long long>(region.y) + region.height > page->biHeight)
        return grey;
    const int beside = region.width / kBesideShare + kBesideColumns;
    const int x0 = std::max(0, region.x - beside);
    const int x1 =
        static_cast<int>(std::min<long long>(page->biWidth, static_cast<long long>(region.x) + region.width + beside));
    DibPtr row = extract_slice(page, x0, region.y + region.height / 2, x1 - x0, 1);
    if (row && row->biBitCount != 8) row.reset(common::convert_to_grey8(row.get()));
    if (!row) return grey;
    const std::uint8_t* pixels = common::pixel_rows(row.get());
    if (pixels == nullptr) return grey;
    grey.profile.assign(pixels, pixels + (x1 - x0));
    grey.first_column = x0;
    grey.region_column = region.x;
    grey.region_columns = region.width;
    return grey;
}

}  // namespace stripelon
