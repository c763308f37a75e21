// The document frame: the outermost long straight edges of the document at
// its angle (the card border), two across the rows and two across the
// columns. Their middle is where the document is turned about, so that it
// keeps its place on the page when it is straightened.
#pragma once

#include "edge_points.h"

namespace skewfix {

struct FrameCentre {
    double x = 0;  // pixel coordinates of the full image, rows in storage order
    double y = 0;
    bool found = false;
};

// The frame's centre for edges at `angle` (radians), profiles in bins of
// `bin` pixels; not found when either direction lacks two strong edges at
// least a fifth of the page apart.
FrameCentre find_frame_centre(const EdgeSet& edges, double angle, double bin, int width, int height);

}  // namespace skewfix
