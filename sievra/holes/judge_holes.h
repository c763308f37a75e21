// Judging the holes inside one character box (or one bare region).
#pragma once

#include <cstdint>

#include "core/instances.h"
#include "core/records.h"

namespace sievra {

inline constexpr int kNoCode = -1;

// Minimum number of holes a character with `glyph_holes` holes must show:
// round(glyph_holes x share), the single-precision share multiplied in
// double precision, halves away from zero.
std::int32_t required_holes(std::int32_t glyph_holes, float share);

// The darkest level of a candidate's box in `cut` (rows from y0, each from
// x0; the first of equal minima) and its position; max_level at (x0, y0)
// when no pixel is darker than max_level. Pixels outside the cut-out read 0.
struct DarkestPixel {
    std::int32_t value;
    std::int32_t x;
    std::int32_t y;
};
DarkestPixel darkest_pixel(const WorkingImage& cut, const HoleCandidate& candidate);

// Averages of the kept holes by kind and the contrast verdict.
struct Contrast {
    std::int32_t light_average;  // -1 without a 'W' hole
    std::int32_t dark_average;   // -1 without a 'B' hole
    bool passed;
};
Contrast hole_contrast(const HoleRecord* holes, int count, std::int32_t min_contrast);

// Whether an input row lies in one of the light bands of a pattern.
bool in_light_band(const PatternRecord& pattern, std::int32_t row);

// Finds and judges the holes of box x0..x1, y0..y1 of the criteria side's
// straightened image: 1 genuine, 0 not, -4 when memory runs out. `code` is
// the character read there (0..255) or kNoCode for a bare region. A box
// that is empty after clipping has no holes.
int judge_holes(const DocProcInstance& proc, const Criteria& criteria, int code, int x0, int x1, int y0, int y1,
                int limit, HoleSet& set);

}  // namespace sievra
