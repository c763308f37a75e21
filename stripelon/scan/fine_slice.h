// A finer copy of a cut region for the second chance of a page that gave
// no text: modules of one pixel leave bars and spaces of one cell, where a
// threshold either merges a pair or splits it at the wrong cell. Twice the
// columns, each new column halfway between its neighbours, put every edge
// on a half pixel, and the decoders see modules of two cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/dib.h"

namespace stripelon {

// One row of `cols` 8-bit cells made twice as wide into `to` (2 * cols
// cells): cell 2c is cell c, cell 2c + 1 the rounded mean of cells c and
// c + 1, the last cell repeated. The page copy of the fine localization
// widens its rows the same way.
void widen_row(const std::uint8_t* from, std::size_t cols, std::uint8_t* to);

// The widest region that can be doubled and still fit a scan image.
inline constexpr int kMaxFineSourceCols = 1024;

// An 8-bit slice twice as wide: column 2c is column c, column 2c + 1 the
// rounded mean of columns c and c + 1 (the last column is repeated), rows
// as they are; biXPelsPerMeter doubled, so that widths in millimetres stay.
// Null for another depth, a slice wider than kMaxFineSourceCols, a
// resolution that cannot be doubled or when memory runs out.
common::DibPtr fine_slice(const BITMAPINFOHEADER* slice);

}  // namespace stripelon
