// Skew by projection profiles: for a candidate angle the edge points are
// projected across the direction of that angle; straight features at that
// angle pile up in few bins, so the sum of squared bin weights peaks at the
// document's angle. The search runs coarse on a reduced image, then fine on
// the full one around the coarse answer.
#pragma once

#include "edge_points.h"

namespace skewfix {

// Sharpness of the projection profiles of `edges` at `angle` (radians, the
// direction of the document rows, counter-clockwise with rows counted
// upwards), with bins of `bin` pixels. Image size bounds the bin range.
double profile_sharpness(const EdgeSet& edges, double angle, double bin, int width, int height);

struct AngleSearch {
    double centre = 0;  // radians
    double range = 0;   // candidates from centre - range to centre + range
    double step = 0;    // radians between candidates (> 0)
    double bin = 1;     // bin size in pixels
};

struct AngleEstimate {
    double angle = 0;     // radians
    double contrast = 0;  // best sharpness over the median of all candidates
    bool found = false;   // false when there were no edges at all
};

// Best angle of the candidates, refined between neighbours by a parabola.
AngleEstimate search_angle(const EdgeSet& edges, const AngleSearch& search, int width, int height);

}  // namespace skewfix
