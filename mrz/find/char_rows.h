// Rows of marks at the zone's character pitch: marks that follow one
// another at one step along a straight line, in any direction, a missing
// mark or two allowed (a damaged character, two that ran together).
#pragma once

#include <vector>

#include "find/dark_marks.h"

namespace mrz {

struct CharRow {
    // The mark of position k lies near origin + k x step (page pixels).
    double ox = 0, oy = 0;
    double sx = 0, sy = 0;
    int first = 0, last = 0;  // the positions that hold marks
    int marks = 0;
    int span() const { return last - first + 1; }
    double pitch() const;
};

// Rows of at least `shortest` positions, for a pitch of `pitch` page
// pixels (the nominal 2.54 mm at the page's resolution; rows within 25 %
// of it are found).
std::vector<CharRow> char_rows(const std::vector<Mark>& marks, double pitch, int shortest);

}  // namespace mrz
