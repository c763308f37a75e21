// A line of a zone cut out of the page upright, at the reader's scale.
#pragma once

#include "find/page_view.h"
#include "find/zones.h"
#include "read/strip.h"

namespace mrz {

// The strip of line `index` of the zone: each strip pixel the mean of the
// page over the area it covers (bilinear samples, more of them the finer
// the page), as darkness 255 - grey.
Strip cut_line(const PageView& page, const ZoneGrid& zone, int index);

}  // namespace mrz
