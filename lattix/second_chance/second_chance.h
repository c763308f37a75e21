// The second chance: what the reader tries on a page whose candidate
// loop read nothing. Most such pages hold a symbol the specified stages
// could read at another geometry: narrow modules (under about 2.5 pixels,
// whatever the resolution), a turn of a degree or more, or a card scanned
// portrait. Each candidate is therefore cut out again turned upright and
// resampled to about 3.5 pixels per module, then read by the same decode
// driver, correction and decoding.
#pragma once

#include <cstddef>

#include "common/grey_image.h"
#include "common/locator/locator.h"
#include "lattix.h"

namespace lattix {

// Bounds on the work of one second chance.
struct SecondChanceLimits {
    int max_candidates = 6;  // symbols tried, in the locator's order
    // Pixels of one normalised cut-out, as a multiple of the page's pixels
    // and in absolute terms. The reader holds about 8 bytes per cut-out
    // pixel at its peak; twice the page keeps a call under 24 bytes per
    // page pixel, and the absolute cap keeps a huge page from making the
    // resampling allocate far beyond its input.
    double max_cut_out_share = 2.0;
    std::size_t max_cut_out_pixels = std::size_t{16} << 20;
    // An image of at most this many pixels may be a crop of the symbol
    // itself and is read as one. Its cut-out, enlarged up to four times
    // each way, is bounded as above as if the image had at least
    // `small_image_pixels`: a render of a few thousand pixels must be
    // enlarged far beyond its own size to be read at all.
    double max_image_symbol_pixels = 1.5 * (1 << 20);
    double small_image_pixels = 1 << 20;
};

// Tries the page again. `rectangles` are the candidate loop's (none when
// the locator found nothing; the stage then locates on a smoothed copy of
// the page and on the page turned by a quarter, the turned one first when
// the page's edges run mostly along its rows, then on the page at half
// scale, reading each version's candidates until one decodes).
// `resolution` is the page's pixels per metre. Returns 0 with text, textLength and corrected written, or a
// negative status with text and textLength untouched (corrected may hold
// the result of a correction attempt). `info`, when given, receives on
// success what the symbol says about its data.
int read_second_chance(const common::GreyImage& page, int resolution, const common::CandidateRectangle* rectangles,
                       int found, char* text, short* textLength, short* corrected,
                       const SecondChanceLimits& limits = {}, LattixSymbolInfo* info = nullptr);

}  // namespace lattix
