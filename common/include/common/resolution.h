// The scanner's resolutions as a packed DIB records them, in pixels per
// metre (biXPelsPerMeter, biYPelsPerMeter): one inch is 0.0254 m, so 100,
// 200 and 300 dpi round to these numbers. Other resolutions go through the
// two conversions, the only ones in the kit.
#pragma once

#include <cstdint>
#include <span>

namespace common {

inline constexpr std::int32_t kPelsPerMetre100Dpi = 3937;
inline constexpr std::int32_t kPelsPerMetre200Dpi = 7874;
inline constexpr std::int32_t kPelsPerMetre300Dpi = 11811;

// Pixels per metre of a resolution in dots per inch, rounded (300 -> 11811).
int pels_per_metre(int dpi);

// Dots per inch of a pixels-per-metre value, rounded (11811 -> 300).
int dots_per_inch(int ppm);

// A library's query of the resolutions its pages may have
// (stp_accepted_resolutions, sv_accepted_resolutions, ...): how many, and
// the library's own table of them, coarsest first.
using ResolutionQuery = int (*)(const std::int32_t** list);

// The table a query hands back; empty when the library takes any
// resolution.
std::span<const std::int32_t> accepted_resolutions(ResolutionQuery query);

// Whether a page at x and y pixels per metre is read as it is by a library
// that takes `accepted`: always when that is empty, else when x and y are
// equal and one of them.
bool resolution_accepted(std::span<const std::int32_t> accepted, std::int32_t x, std::int32_t y);

}  // namespace common
