#include "api/region_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "scan/edge_table.h"

namespace stripelon {
namespace {

constexpr std::int64_t kMargin = STP_REGION_MARGIN;
static_assert(kMaxRegionCols == STP_MAX_REGION_WIDTH && kMaxRegionRows == STP_MAX_REGION_HEIGHT,
              "the sizes callers are told are those of the edge table");

// value * dpi / f, the product formed in integers, the quotient in single
// precision and truncated toward zero. Kept in 64 bits so that no argument
// can overflow.
std::int64_t scaled(int value, int dpi, float f) {
    const std::int64_t product = static_cast<std::int64_t>(value) * dpi;
    const float quotient = static_cast<float>(product) / f;
    return static_cast<std::int64_t>(std::trunc(static_cast<double>(quotient)));
}

float unit_divisor(int unit) { return (unit & 0xFFFF) == 1 ? 1.0f : 25.4f; }

}  // namespace

int length_pixels(int unit, int length, int dpi) {
    const std::int64_t pixels = scaled(length, dpi, unit_divisor(unit));
    return static_cast<int>(std::min<std::int64_t>(pixels, std::numeric_limits<std::int32_t>::max()));
}

ConvertedRegion convert_region(const RegionRequest& r, int width, int height, int dpi_x, int dpi_y) {
    ConvertedRegion out;
    const float f = unit_divisor(r.unit);
    const std::int64_t W = width;
    const std::int64_t H = height;

    const std::int64_t x_off = r.pos_x < 0 ? kMargin : scaled(r.pos_x, dpi_x, f);
    if (x_off >= W) return out;
    const std::int64_t y_off = r.pos_y < 0 ? kMargin : scaled(r.pos_y, dpi_y, f);
    if (y_off >= H) return out;

    std::int64_t w = r.size_w < 0 ? W : scaled(r.size_w, dpi_x, f) + kMargin;
    if (w > kMaxRegionCols) w = kMaxRegionCols;
    if (x_off + w > W) w = W - x_off;
    std::int64_t h = r.size_h < 0 ? H : scaled(r.size_h, dpi_y, f);
    if (h > kMaxRegionRows) h = kMaxRegionRows;
    if (y_off + h > H) h = H - y_off;

    out.inside = true;
    out.region.x = static_cast<std::int32_t>(W - x_off - w);
    out.region.y = static_cast<std::int32_t>(y_off);
    out.region.width = static_cast<std::int32_t>(w);
    out.region.height = static_cast<std::int32_t>(h);
    return out;
}

BarRegion whole_page_region(int width, int height) {
    return {0, 0, std::min(width, kMaxRegionCols), std::min(height, kMaxRegionRows)};
}

}  // namespace stripelon
