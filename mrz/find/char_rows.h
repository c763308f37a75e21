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
    // The centres of the row's marks and their positions.
    struct Point {
        int position;
        double x, y;
    };
    std::vector<Point> points;
    int span() const { return last - first + 1; }
    double pitch() const;
};

// Origin and step fitted anew to the row's points (least squares), and
// its first and last positions and count of marks taken from them.
void refit(CharRow& row);

// Rows of at least `shortest` positions, for a pitch of `pitch` page
// pixels (the nominal 2.54 mm at the page's resolution; rows within 25 %
// of it are found).
std::vector<CharRow> char_rows(const std::vector<Mark>& marks, double pitch, int shortest);

}  // namespace mrz
