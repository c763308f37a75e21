/*
 * Turns page totals into byte means, the background scale factor and the blur's sigma.
 */
#include "pipeline/background_rules.h"

namespace tonalis {

std::uint8_t truncated_mean(double sum, double count) {
    // Written as a negation so that a NaN count also returns 0.
    if (!(count > 0)) return 0;
    const double mean = sum / count;
    if (!(mean > 0)) return 0;
    if (mean >= 255) return 255;
    return static_cast<std::uint8_t>(static_cast<int>(mean));
}

double background_factor(std::uint8_t paper_mean, std::uint8_t ink_contrast, double k2) {
    return 1.0 - (1.0 / paper_mean) * ink_contrast * k2;
}

double gaussian_sigma(int window) { return 0.3 * ((window - 1) * 0.5 - 1) + 0.8; }

}  // namespace tonalis
