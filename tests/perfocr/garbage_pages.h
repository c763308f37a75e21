// Card-sized pages without any perforation, of the kinds that fooled the
// reading before: noise at several grain sizes, checkerboards, blank paper,
// scattered dots and salt and pepper.
#pragma once

#include <cstdint>
#include <ostream>

#include "support/fixtures.h"

namespace garbage {

enum class Kind {
    UniformNoise,   // every pixel an independent level 0..255
    CoarseNoise2,   // the same in blocks of 2 x 2 pixels
    CoarseNoise3,   // and 3 x 3
    Checkerboard1,  // alternating black and white pixels
    Checkerboard2,  // alternating 2 x 2 squares
    Checkerboard3,
    BlankWhite,
    BlankCard,      // card grey with scanner noise
    ScatteredDots,  // hole-sized dark dots at random places, a few per square millimetre
    SaltAndPepper,  // one pixel in twenty black or white on card grey
};

inline constexpr Kind kAllKinds[] = {Kind::UniformNoise,  Kind::CoarseNoise2,  Kind::CoarseNoise3, Kind::Checkerboard1,
                                     Kind::Checkerboard2, Kind::Checkerboard3, Kind::BlankWhite,   Kind::BlankCard,
                                     Kind::ScatteredDots, Kind::SaltAndPepper};

const char* name_of(Kind kind);
inline std::ostream& operator<<(std::ostream& os, Kind kind) { return os << name_of(kind); }

// A card-sized page of the kind at `dpi`, the same for the same seed.
fixtures::GreyPage make_page(Kind kind, int dpi, std::uint32_t seed);

// Hole-sized dark dots whose spacing lies in the range of perforation
// pitches but which are not punched on one lattice along lines.
enum class DotPattern {
    TurnedScreen,   // a screen of dots turned against the rows, half of them left out
    JitteredText,   // character-sized clusters of dots, each moved off its cell
    SparseScatter,  // dots at random places, one per few cells of the pitch
};

inline constexpr DotPattern kAllDotPatterns[] = {DotPattern::TurnedScreen, DotPattern::JitteredText,
                                                 DotPattern::SparseScatter};

const char* name_of(DotPattern pattern);
inline std::ostream& operator<<(std::ostream& os, DotPattern pattern) { return os << name_of(pattern); }

// A card-sized page of dots of the pattern at `dpi`, spaced `pitch_mm`;
// `variant` (0, 1, 2) turns the screen by 15, 30 or 45 degrees, moves the
// jittered dots by up to 0.3, 0.4 or 0.5 of the pitch, and scatters one
// dot per 2, 4 or 8 cells.
fixtures::GreyPage make_dot_page(DotPattern pattern, int dpi, double pitch_mm, int variant, std::uint32_t seed);

}  // namespace garbage
