// Where a position of a straightened side lies on the scan it came from,
// through the side's frame. The straightening and the hole judging both
// need it, so it sits below them.
#pragma once

#include <cstdint>

#include "core/records.h"

namespace sievra {

// The input row of straightened position (x, y) on a side of width `width`.
std::int32_t input_row(const SystemFrame& frame, int width, int x, int y);

}  // namespace sievra
