#include "common/resolution.h"

#include <algorithm>
#include <cmath>

namespace common {

namespace {

constexpr double kMetresPerInch = 0.0254;

}  // namespace

int pels_per_metre(int dpi) { return static_cast<int>(std::lround(dpi / kMetresPerInch)); }

int dots_per_inch(int ppm) { return static_cast<int>(ppm * kMetresPerInch + 0.5); }

std::span<const std::int32_t> accepted_resolutions(ResolutionQuery query) {
    const std::int32_t* list = nullptr;
    const int count = query(&list);
    if (count < 1 || list == nullptr) return {};
    return {list, static_cast<std::size_t>(count)};
}

bool resolution_accepted(std::span<const std::int32_t> accepted, std::int32_t x, std::int32_t y) {
    if (accepted.empty()) return true;
    return x == y && std::ranges::find(accepted, x) != accepted.end();
}

}  // namespace common
