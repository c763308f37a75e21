// How far a field's lines of holes are turned: the straightener leaves a
// page upright to a few hundredths of a degree, but a page it could not
// measure comes as scanned, and a long line turned by a degree drifts by a
// whole row of holes from one end to the other.
#pragma once

#include <vector>

#include "hole_finder.h"

namespace perfocr {

// Largest turn looked for, degrees either way.
inline constexpr int kMaxTurnDeg = 10;

// The direction of the holes' rows (radians; a row runs along (cos a,
// sin a) in the holes' coordinates), searched within kMaxTurnDeg: the turn
// under which they line up best, 0 unless it lines them up clearly better
// than none. `pitch` in pixels.
double field_turn(const std::vector<HoleCentre>& holes, double pitch);

// Turns the points about `pivot` by -angle (upright them) or back.
struct Turn {
    double angle = 0;
    double pivot_x = 0, pivot_y = 0;
    void upright(double& x, double& y) const;
    void restore(double& x, double& y) const;
};

}  // namespace perfocr
