// Candidate regions found by their texture rather than by their edges:
// the locator strings vertical bar edges together, so a symbol turned far
// from upright or from a quarter turn, blurred by motion, or of modules
// too narrow for its edge map gives it nothing. PDF417 is, at any angle,
// a patch of strong gradients in one direction mixed with weaker ones at
// right angles (its bars and its rows); text is weaker or mixed in every
// direction, and a linear barcode or an object's edge has one direction
// only.
#pragma once

#include <vector>

#include "common/grey_image.h"
#include "common/locator/locator.h"

namespace lattix {

struct TextureLimits {
    int tile = 24;                // tile side in pixels
    double min_coherence = 0.2;   // bars against rows: about 0.3 to 0.7
    double max_coherence = 0.85;  // above: one direction, a linear barcode or an edge
    double min_energy = 1500;     // mean squared Sobel gradient per pixel, over 16
    double max_turn_deg = 20;     // neighbouring tiles of one symbol differ by less
    int min_tiles = 4;            // a symbol covers at least this many
    int max_candidates = 4;
};

// The regions of the page (storage order) where such tiles join into
// patches of one direction, the largest first, each the patch's bounding
// box grown by a tile on every side and kept inside the page.
std::vector<common::CandidateRectangle> texture_candidates(const common::GreyImage& page,
                                                           const TextureLimits& limits = {});

}  // namespace lattix
