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

// Distance of neighbouring holes on a perforated card, as made.
inline constexpr double kPerforationPitchMm = 0.5;

// The hole pitches that are read at a resolution, pixels: cells that the
// caller's hole templates match within the grid scale tolerance of the
// template's side, from the finest the resolution's template fits (4
// pixels at 200 dpi, 5 at 300 dpi) to the coarsest the 200 dpi template
// fits (0.69 mm). Other resolutions take the millimetres of 200 dpi below
// 250 dpi and of 300 dpi from there on.
struct PitchRange {
    double min = 0;
    double max = 0;
};
PitchRange perforation_pitch_range(double pixels_per_mm);

// How dark a pixel must be to belong to a hole: well below the card (60 %
// of its level), or, for holes that blur has made faint (the holes of a
// light band at 200 dpi), clearly below it (80 %).
enum class HoleLevel { Dark, Faint };

// Centres of the hole-sized dark spots of the region, top row first. Spots
// wider than 0.6 mm (print, photo edges, holes run together) are not holes;
// looking for faint holes, those up to a glyph's size are cut at their
// saddles into the holes that blur ran together. The search stops after
// kMaxHoles + 1 holes.
std::vector<HoleCentre> find_holes(const RegionRaster& region, HoleLevel level = HoleLevel::Dark);

// Whether a measured pitch (pixels) lies in perforation_pitch_range. Dense
// noise and dots measure below it. Whether the holes really lie on a
// lattice of that pitch is decided line by line when they are read.
bool is_perforation_pitch(double pitch, double pixels_per_mm);

// Distance between neighbouring holes, from the lower quartile of the
// nearest-neighbour distances (robust to holes left out; neighbours
// farther than 0.8 mm are not looked for); 0.5 mm when there are too few
// holes.
double hole_pitch(const std::vector<HoleCentre>& holes, double pixels_per_mm);

// The pitch from the nearest-neighbour distances of the holes (the second
// half of hole_pitch): 0.5 mm for fewer than three distances.
double pitch_from_distances(std::vector<double> nearest, double pixels_per_mm);

}  // namespace perfocr
