// Zones: two or three parallel rows of marks at the zone's pitch and line
// spacing, aligned at one end, their count and length deciding the format
// (3 x 30, 2 x 36, 2 x 44). A zone is given as the grid of its character
// cells on the page, in one of its two reading directions; turned_round()
// gives the other.
#pragma once

#include <array>
#include <vector>

#include "find/page_view.h"

namespace mrz {

struct ZoneLine {
    double x0 = 0, y0 = 0;  // centre of the first cell, page pixels from the top left
    double sx = 0, sy = 0;  // from one cell to the next
};

struct ZoneGrid {
    int lines = 0;
    int length = 0;
    std::array<ZoneLine, 3> line{};  // first line first
    int marks = 0;                   // marks found on the grid: the zone's weight
};

// The zones found on the page, the one with most marks first.
std::vector<ZoneGrid> find_zones(const PageView& page);

// The same zone read the other way round (the page turned by 180 degrees).
ZoneGrid turned_round(const ZoneGrid& zone);

}  // namespace mrz
