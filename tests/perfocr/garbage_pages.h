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

}  // namespace garbage
