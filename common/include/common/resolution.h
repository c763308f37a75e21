// The scanner's resolutions as a packed DIB records them, in pixels per
// metre (biXPelsPerMeter, biYPelsPerMeter): one inch is 0.0254 m, so 100,
// 200 and 300 dpi round to these numbers.
#pragma once

#include <cstdint>

namespace common {

inline constexpr std::int32_t kPelsPerMetre100Dpi = 3937;
inline constexpr std::int32_t kPelsPerMetre200Dpi = 7874;
inline constexpr std::int32_t kPelsPerMetre300Dpi = 11811;

}  // namespace common
