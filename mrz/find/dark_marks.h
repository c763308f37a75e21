// The marks of a page that may be characters of the zone: the page brought
// down to about 150 dpi, each pixel set dark against the grey and contrast
// of its neighbourhood, and the connected dark parts kept whose size is
// that of an OCR-B character at the zone's pitch (in any orientation).
#pragma once

#include <vector>

#include "find/page_view.h"

namespace mrz {

struct Mark {
    double x = 0, y = 0;  // centre of its box, in page pixels from the top left
    double size = 0;      // the longer side of its box, in page pixels
};

std::vector<Mark> dark_marks(const PageView& page);

}  // namespace mrz
