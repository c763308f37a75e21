// The scalar rules of the background stage, shared by the literal pipeline
// and the fused one so that both compute them in the same way.
#pragma once

#include <cstdint>

namespace tonalis {

// sum / count truncated to a byte, 0 when count is 0 (the mean grey of the
// paper pixels, or the mean contrast of the ink pixels).
std::uint8_t truncated_mean(double sum, double count);

// f = 1 - (1 / G) * D2 * k2, the factor applied to the background surface.
// Only meaningful for G > 0 (with G = 0 the threshold is 0 everywhere).
double background_factor(std::uint8_t paper_mean, std::uint8_t ink_contrast, double k2);

// The Gaussian's standard deviation for an odd window, derived from the size
// as OpenCV documents it: 0.3 * ((size - 1) * 0.5 - 1) + 0.8 (1.7 for 9).
double gaussian_sigma(int window);

}  // namespace tonalis
