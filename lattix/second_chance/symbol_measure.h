// Measurements of a candidate region that decide how to cut it out again:
// the direction of its bar edges and the width of its narrow module.
#pragma once

#include "common/grey_image.h"
#include "common/locator/locator.h"

namespace lattix {

// The dominant gradient direction of a region, from the structure tensor
// of its gradients. The bar edges of PDF417 outweigh the edges between
// its rows about three to one, and the two lie at right angles, so the
// doubled-angle average points along the bars' normal without bias.
struct EdgeDirection {
    double angle = 0;      // radians, (-pi/2, pi/2]; 0 = vertical bars (page coordinates, y up)
    double coherence = 0;  // 0 (no direction: noise, flat) .. 1 (a single direction: a linear barcode)
    double energy = 0;     // mean squared gradient per pixel
};
EdgeDirection edge_direction(const common::GreyImage& page, const common::CandidateRectangle& region);

// The narrow module width in pixels of an upright cut-out (bars vertical),
// from the mean element width along its scan lines: PDF417 has 8 elements
// in every 17 modules. Lines are averaged in threes against noise, and
// every element is one turning point of the line (a narrow space between
// blurred bars never reaches the mid grey, but still turns back). 0 when
// fewer than ten lines show a symbol's worth of elements.
double module_width(const common::GreyImage& upright);

// Where the symbol lies in an upright cut-out: the columns and rows whose
// horizontal edge strength, smoothed over a few pixels, stays above a
// third of the level of the symbol's body, grown from the strongest. The locator's
// rectangle of a turned symbol often holds only part of it; this gives
// the whole.
struct SymbolExtent {
    int col0 = 0, col1 = -1;
    int row0 = 0, row1 = -1;
    bool found() const { return col1 >= col0 && row1 >= row0; }
};
SymbolExtent symbol_extent(const common::GreyImage& upright);

// The small turn (radians) left in an upright cut-out, found by a
// projection search: the bar edges of the start and stop patterns line up
// over every row, so the column profile of the edge strength is sharpest
// when the rows are sheared back by the remaining turn. Searches +-`range`
// in steps of `step` over the rows and columns of `e`; a positive result
// means the cut-out's frame must turn further counter-clockwise.
double residual_turn(const common::GreyImage& upright, const SymbolExtent& e, double range, double step);

}  // namespace lattix
