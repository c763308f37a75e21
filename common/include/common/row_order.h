// Which scan line a raster's first stored row holds. Packed DIBs store the
// bottom line first; decoded files and the cut-out stages keep the top line
// first. Saying it with the raster keeps a reader from turning a page over.
#pragma once

#include <cstdint>

namespace common {

enum class RowOrder : std::uint8_t {
    bottom_first,  // row 0 is the bottom line, as in a packed DIB
    top_first,     // row 0 is the top line
};

}  // namespace common
