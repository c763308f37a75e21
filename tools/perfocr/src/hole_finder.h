// Holes of a perforated field: small dark spots on the light card, one
// centre each.
#pragma once

#include <vector>

#include "region_raster.h"

namespace perfocr {

struct HoleCentre {
    double x = 0;  // continuous column in the image (pixel i covers [i, i+1))
    double y = 0;  // continuous row from the top of the image
};

// Centres of the hole-sized dark spots of the region. Spots larger than a
// millimetre (print, photo edges) are not holes.
std::vector<HoleCentre> find_holes(const RegionRaster& region);

// Distance between neighbouring holes, from the lower quartile of the
// nearest-neighbour distances (robust to holes left out), kept within 0.3
// to 0.8 mm; 0.5 mm when there are too few holes.
double hole_pitch(const std::vector<HoleCentre>& holes, double pixels_per_mm);

// The pitch from the nearest-neighbour distances of the holes (the second
// half of hole_pitch): 0.5 mm for fewer than three distances.
double pitch_from_distances(std::vector<double> nearest, double pixels_per_mm);

}  // namespace perfocr
