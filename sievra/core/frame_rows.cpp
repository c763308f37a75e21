#include "core/frame_rows.h"

#include "core/rounding.h"

namespace sievra {

std::int32_t input_row(const SystemFrame& frame, int width, int x, int y) {
    const int xp = frame.origin_flag == 1 ? width - 1 - x : x;
    // Single-precision terms as the frame holds them.
    return round_half_away(frame.u1.y * static_cast<float>(xp) + frame.u2.y * static_cast<float>(y) + frame.o.y);
}

}  // namespace sievra
