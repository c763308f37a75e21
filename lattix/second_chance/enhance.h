// Mild corrections of a normalised cut-out for the symbols the reader
// still misses: blurred ones (an unsharp mask restores the narrow
// elements' depth) and faint ones (a contrast stretch gives the margin
// and band thresholds the full range to work with).
#pragma once

#include <array>

#include "common/grey_image.h"

namespace lattix {

// The grey values below which the given fractions of the pixels lie.
std::array<int, 2> grey_percentiles(const common::GreyImage& image, double low, double high);

// Grey level that separates the margin's light rows and columns from
// those crossing the symbol, for the margin trimming: a little below the
// paper, so that noise on the paper stays light and a row through the
// symbol, about half dark, does not.
double margin_threshold(const common::GreyImage& image);

// In place: v + amount * (v - 3x3 box mean of v), clamped to 0..255.
void unsharp_mask(common::GreyImage& image, double amount);

// In place: the 2nd percentile to 0 and the 98th to 255, linearly.
void stretch_contrast(common::GreyImage& image);

// In place: each pixel stretched between the darkest and the lightest
// grey within `radius` pixels (a square window), so that a shadow band or
// the shoulder of a highlight gives bars and spaces the full range as the
// rest of the symbol does. Where the window's range is under 24 grey
// levels (paper, or a highlight's saturated core) the pixel becomes light.
void normalise_local_contrast(common::GreyImage& image, int radius);

}  // namespace lattix
