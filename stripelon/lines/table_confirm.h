// The default entries' check of a text that the region decoders read from
// an edge table: the text must fit a row of the table as a whole symbol
// from the row's first bar (text_fit.h), EAN-13 on two rows or on one
// where every digit fits well, Code 39 on two rows of a table of several,
// and Interleaved 2 of 5 must have at least
// the digits the caller allows (kShortestItf unless told), quiet zones of
// ten narrow widths on every row that shows it (no bar nearer), and no
// row of the table crossing a pair or more beyond it. Given the grey of the
// page row through the region, Interleaved 2 of 5 and Code 39 (neither has
// a check character) must also find their quiet zones paper there, inside
// the region and beyond its ends. Code 128 texts stand
// as read: its decoder already bounds every character by the row's module
// and checks the check character.
#pragma once

#include "lines/quiet_grey.h"
#include "scan/edge_band.h"
#include "scan/edge_table.h"

namespace stripelon {

// Interleaved 2 of 5 texts shorter than this are taken for a scan line
// that crossed part of a symbol: the shortest length in use is 6.
inline constexpr int kShortestItf = 6;

// The checks a call makes of its texts.
struct TextChecks {
    bool confirm = false;  // off: every decoder's text stands (the strict entry)
    int shortest_itf = kShortestItf;
};

// `grey`, when given, is the grey of the region the table was read from in
// `direction`.
bool text_confirmed(int barcode_type, const EdgeTable& edges, const char* text, int shortest_itf = kShortestItf,
                    const RegionGrey* grey = nullptr, Direction direction = Direction::LeftToRight);

}  // namespace stripelon
