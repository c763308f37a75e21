#include "common/resolution.h"

#include <cmath>

namespace common {

namespace {

constexpr double kMetresPerInch = 0.0254;

}  // namespace

int pels_per_metre(int dpi) { return static_cast<int>(std::lround(dpi / kMetresPerInch)); }

int dots_per_inch(int ppm) { return static_cast<int>(ppm * kMetresPerInch + 0.5); }

}  // namespace common
