// One line of the zone cut out upright at the reader's scale: the
// character pitch kCellWidth pixels, the line's middle on row kStripMiddle,
// cell k starting kStripMargin + k x kCellWidth pixels from the left. The
// values are darkness (0 paper, larger is darker).
#pragma once

#include <vector>

#include "read/glyph_templates.h"

namespace mrz {

inline constexpr int kStripMargin = 4;
inline constexpr int kStripHeight = 36;
inline constexpr int kStripMiddle = 18;

struct Strip {
    int width = 0;            // length x kCellWidth + 2 x kStripMargin
    int length = 0;           // characters
    std::vector<float> dark;  // width x kStripHeight, row by row
    float at(int x, int y) const {
        return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The strip turned by 180 degrees: the same line read the other way.
Strip turned(const Strip& strip);

}  // namespace mrz
