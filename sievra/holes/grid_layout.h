// Hole candidates of a character from its glyph grid (the "holes area"
// method): the cut-out is divided into the glyph's cells and every hole
// cell becomes a candidate, widened by a pixel towards empty neighbours.
#pragma once

#include "core/records.h"
#include "core/templates.h"

namespace sievra {

// Candidates of glyph `glyph` over a cut-out of cut_w x cut_h pixels for a
// hole template of template_w x template_h pixels; side 1 lays the glyph
// out mirrored. No candidates when a cell differs from the template size
// by more than `scale_tolerance` (relative) in either direction. Writes at
// most `capacity` entries (only the box fields) and returns their number.
int grid_candidates(const GlyphTemplate& glyph, int template_w, int template_h, int cut_w, int cut_h, int side,
                    float scale_tolerance, HoleCandidate* out, int capacity);

}  // namespace sievra
