// Synthetic identity cards with a micro-perforated field, scanned front and
// back as a document scanner gives them: the card (printed header band,
// photo box, text lines) on a dark backdrop, the reference band strip along
// the left edge of the scan, and the perforated characters as grids of
// holes that let the scanner's banded back light through, so that a hole
// is brighter in a light band than in a dark one. The back scan shows the
// same holes mirrored. Forgeries have printed dots instead of holes (no
// band contrast) or too few holes.
//
// Everything is deterministic for a given seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace fixtures {

enum class Perforation {
    Genuine,       // holes that show the back light of their scan row
    PrintedDots,   // dark dots printed on the card, alike in every band
    MissingHoles,  // genuine holes, but two in five of each character left out
};

struct PerforatedCardSpec {
    int dpi = 300;                               // 200 or 300
    std::vector<std::string> lines{"AB123456"};  // perforated text, top line first
    Perforation holes = Perforation::Genuine;
    bool reference_pattern = true;  // band strip along the left edge of both scans
    double skew_deg = 0;            // turn of the card on the front scan, counter-clockwise
    double back_skew_deg = 0;       // the same on the back scan
    double noise_sigma = 1.5;       // gaussian noise, grey levels
    double blur_sigma = 0;          // gaussian blur of the optics, pixels
    // Distance of neighbouring holes, mm; 0 for kHolePitchMm. The holes
    // keep their share of the cell (kHoleDiameterMm of kHolePitchMm).
    double hole_pitch_mm = 0;
    std::uint32_t seed = 1;
    double field_left_mm = 10;  // top-left of the field on the card's front face
    double field_top_mm = 36;
    // Room added to the page right of and below the card on the front scan
    // (left of and below it on the back, which is the mirror image).
    double page_extra_right_mm = 0;
    double page_extra_bottom_mm = 0;
};

// Geometry of the perforation (the pitch of a card can be changed).
inline constexpr double kHolePitchMm = 0.5;  // distance of neighbouring holes
inline constexpr double kHoleDiameterMm = 0.34;
inline constexpr int kCharAdvanceCells = 6;   // 5 cells of glyph and one free
inline constexpr int kLineAdvanceCells = 10;  // 7 cells of glyph and three free
inline constexpr double kCardWidthMm = 85.6;
inline constexpr double kCardHeightMm = 54.0;

// Grey levels of the scene.
inline constexpr int kBackdropLevel = 40;
inline constexpr int kCardLevel = 215;
inline constexpr int kLightBandLight = 94;  // back light through a hole, light band
inline constexpr int kDarkBandLight = 5;    // back light through a hole, dark band
inline constexpr int kPrintedDotLevel = 60;

// A perforated character as drawn: its glyph grid box in continuous pixel
// coordinates of the page before the card was turned (top-first, x to the
// right; pixel (i, j) covers [i, i+1) x [j, j+1)).
struct DrawnChar {
    char code = 0;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int holes = 0;  // holes actually made (or dots printed)
};

// A band of the back light, rows in storage order (row 0 = bottom line).
struct BandRows {
    int first = 0;
    int last = 0;
    bool light = false;
};

// One hole as drawn: its centre before and after the card was turned,
// continuous top-first pixel coordinates of the scan.
struct DrawnHole {
    double x = 0, y = 0;            // unturned page
    double scan_x = 0, scan_y = 0;  // where it is in the scan
};

struct ScannedSide {
    GreyPage page;                 // top-first
    std::vector<DrawnChar> chars;  // in reading order (the back reads right to left)
    std::vector<DrawnHole> holes;
    std::vector<BandRows> bands;  // the back light of this scan, bottom row first
    double skew_deg = 0;
    double pivot_x = 0, pivot_y = 0;  // the card's centre, which it was turned about
};

struct PerforatedCard {
    ScannedSide front;
    ScannedSide back;
    // The field on the front as a Sievra region: x, y, width, height in mm,
    // x from the left edge and y from the bottom edge of the page, with a
    // millimetre of room on every side.
    float region_mm[4] = {0, 0, 0, 0};
    double pitch_px = 0;  // hole pitch in pixels
};

PerforatedCard make_perforated_card(const PerforatedCardSpec& spec);

// The hole pitch of a card, mm.
inline double hole_pitch_mm(const PerforatedCardSpec& spec) {
    return spec.hole_pitch_mm > 0 ? spec.hole_pitch_mm : kHolePitchMm;
}

// Where a point of the unturned page lies when the card is turned by
// `skew_deg` about (pivot_x, pivot_y) (continuous top-first coordinates).
void turn_point(double skew_deg, double pivot_x, double pivot_y, double x, double y, double& out_x, double& out_y);

// Page size of a card scan without extra room: the card with a 3 mm
// margin, or more when the turned card would otherwise leave the page.
void card_page_size(int dpi, double skew_deg, int& width, int& height);

}  // namespace fixtures
