// Holes of a perforated field: small dark spots on the light card, one
// centre each.
#pragma once

#include <vector>

#include "region_raster.h"

namespace perfocr {

struct HoleCentre {
    double x = 0;    // continuous column in the image (pixel i covers [i, i+1))
    double y = 0;    // continuous row from the top of the image
    int area = 0;    // pixels of the spot
    int extent = 0;  // larger side of the spot's bounding box, pixels
};

// More hole-sized spots than a field of 256 characters can have: the
// region is no perforated field.
inline constexpr std::size_t kMaxHoles = 16384;

// Distance of neighbouring holes on a perforated card.
inline constexpr double kPerforationPitchMm = 0.5;

// Centres of the hole-sized dark spots of the region, top row first. Spots
// wider than 0.6 mm (print, photo edges, holes run together) are not holes. The search
// stops after kMaxHoles + 1 spots.
std::vector<HoleCentre> find_holes(const RegionRaster& region);

// Whether a measured pitch (pixels) is the perforation pitch at the
// resolution, within a fifth either way. Noise, dense dots and print
// measure far off it.
bool is_perforation_pitch(double pitch, double pixels_per_mm);

// Distance between neighbouring holes, from the lower quartile of the
// nearest-neighbour distances (robust to holes left out), kept within 0.3
// to 0.8 mm; 0.5 mm when there are too few holes.
double hole_pitch(const std::vector<HoleCentre>& holes, double pixels_per_mm);

// The pitch from the nearest-neighbour distances of the holes (the second
// half of hole_pitch): 0.5 mm for fewer than three distances.
double pitch_from_distances(std::vector<double> nearest, double pixels_per_mm);

}  // namespace perfocr
