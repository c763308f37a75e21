// Reading a barcode along straight scan lines across a part of the page,
// at many angles and heights, without a located region.
//
// Each line is turned into edges with a threshold that follows its local
// contrast (scan_line.h), cut into runs of bars between light wide enough
// to be quiet zones, and each run is handed to the symbology's decoder as
// a one-row edge table in both reading directions. A text counts only
// when it is drawn again over the run's widths and fits (text_fit.h);
// EAN-13 also needs a second line that reads the same digits unless every
// digit fits well. When no line of an angle reads a whole EAN-13, its two
// halves may come from two lines, each half read on a second line too, at
// one place along the lines, close across them and at one module. Lines at 0 and 90 degrees come first, then the other
// angles; heights from the middle outwards, coarse before fine.
#pragma once

#include "common/grey_image.h"
#include "lines/table_confirm.h"
#include "scan/workspace.h"
#include "stripelon.h"

namespace stripelon {

struct LineOptions {
    int shortest_itf = kShortestItf;  // fewest Interleaved 2 of 5 digits
    bool ean_addons = false;          // EAN-13 with its 2- or 5-digit add-on, after a space
};

struct LineReading {
    int direction = 0;   // 1 when read with the columns, else 2
    BarRegion region{};  // the box round the read part of the line, in view coordinates
};

// Reads one symbol of barcode_type inside `area` (view coordinates: x a
// column, y a row of `page`). `x_pels_per_metre` is the page's. On success
// writes the text at out (at most budget - 1 characters and a NUL) and
// returns true.
bool read_along_lines(const common::GreyView& page, const BarRegion& area, int barcode_type, int x_pels_per_metre,
                      const LineOptions& options, char* out, int budget, Workspace& work, LineReading& reading);

}  // namespace stripelon
