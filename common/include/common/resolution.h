// The scanner's resolutions as a packed DIB records them, in pixels per
// metre (biXPelsPerMeter, biYPelsPerMeter): one inch is 0.0254 m, so 100,
// 200 and 300 dpi round to these numbers. Other resolutions go through the
// two conversions, the only ones in the kit.
#pragma once

#include <cstdint>

namespace common {

inline constexpr std::int32_t kPelsPerMetre100Dpi = 3937;
inline constexpr std::int32_t kPelsPerMetre200Dpi = 7874;
inline constexpr std::int32_t kPelsPerMetre300Dpi = 11811;

// Pixels per metre of a resolution in dots per inch, rounded (300 -> 11811).
int pels_per_metre(int dpi);

// Dots per inch of a pixels-per-metre value, rounded (11811 -> 300).
int dots_per_inch(int ppm);

}  // namespace common
