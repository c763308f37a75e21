// The symbol's geometry from the symbol itself: its start and stop
// patterns, found along many scan lines across the bars, lie on two
// straight lines however the card is tilted towards the camera, and their
// ends give the symbol's four corners. The homography of those corners
// takes out the keystone of a photograph, which turning the symbol
// upright cannot.
#pragma once

#include <array>

#include "common/grey_image.h"
#include "second_chance/resample.h"

namespace lattix {

// One start or stop pattern found on a scan line: the outer edge of the
// pattern (where the start pattern's wide bar begins, or where the stop
// pattern's termination bar ends) and the module width it shows.
struct PatternHit {
    PagePoint edge;
    double module = 0;
    double offset = 0;  // the scan line's place across the scan direction, from the area's centre
    double along = 0;   // the edge's place along it, from the area's centre
};

// What the scan lines found: the symbol's corners in page pixels (the two
// ends of the start pattern's line, then those of the stop pattern's,
// each pair in the same order across the symbol), the module width at
// either side, and the reading direction relative to the scan.
struct SymbolQuad {
    bool found = false;
    std::array<PagePoint, 2> start;  // ends of the start pattern's outer edge
    std::array<PagePoint, 2> stop;   // ends of the stop pattern's outer edge, matching start's
    double start_module = 0;
    double stop_module = 0;
    int hits = 0;  // scan lines that gave both patterns' lines
    // Every pattern found, of either kind and reading direction: none at
    // all means no symbol lies across the scan lines.
    int pattern_hits = 0;
    // How far the symbol is from a rectangle in the scan's frame: the
    // larger ratio of the two lines' lengths and of their module widths,
    // minus one (0 for a symbol seen square on).
    double keystone() const;
};

// Where the scan lines run: through `centre`, along `angle` (radians, in
// page coordinates with y up: 0 = across vertical bars), `length` pixels
// long, stacked over `breadth` pixels across.
struct ScanArea {
    PagePoint centre;
    double angle = 0;
    double length = 0;
    double breadth = 0;
};

// Finds the start and stop patterns along scan lines of the area, in
// either reading direction, and fits their two lines (outliers dropped);
// when patterns but no lines are found, looks again along sharpened scan
// lines (a motion blur merges narrow elements). Not found when either
// line has fewer than six hits.
SymbolQuad find_symbol_quad(const common::GreyImage& page, const ScanArea& area);

// The map from a cut-out of the symbol rectified (start pattern on the
// left, `quiet` modules of margin on each side, `px` pixels per module
// across and along) to the page, with the cut-out's size; `mirrored`
// puts the other end of the start line at the top. False when the
// corners give no map.
struct Rectified {
    Homography map;
    int rows = 0;
    int cols = 0;
    // Where the symbol lies in the cut-out (storage order, y0 its bottom
    // edge), and its width in modules.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    double modules = 0;
};
bool rectify(const SymbolQuad& quad, double px, double quiet, bool mirrored, Rectified& out);

}  // namespace lattix
