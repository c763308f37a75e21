// The judging parameters of each method, resolution and side.
#pragma once

#include "core/records.h"

namespace sievra {

// The parameters for a method (0 or 1; anything else selects method 2), a
// resolution mode, a side and the bit count of the images judged: methods
// 0 and 1 ask for a contrast of 4 on 4-bit images and 16 otherwise.
Criteria select_criteria(int mode, int bit_count, int side, int method);

}  // namespace sievra
