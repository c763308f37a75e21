// Cuts the light rows and columns around the dark content of a cut-out,
// keeping one light line on each side.
#pragma once

#include <cstdint>

#include "numeric/grid.h"

namespace lattix {

struct TrimResult {
    ByteGrid image;   // the kept block, row-major (empty when nothing is kept)
    double rows = 0;  // h; 0 or negative when nothing is kept
    double cols = 0;  // w; 0 or negative when nothing is kept
};

// `cutout` is the top-first H x W matrix stored column by column (element
// (i, j) at i + j H). A row or column is light when the mean of its values
// is at least `mean_grey`. Top: the first row that is not light (at most
// row H); bottom: the light rows met scanning up from row H (at most H - 1);
// likewise for the columns. One light line stays on each trimmed side.
TrimResult trim_margins(const std::uint8_t* cutout, double H, double W, double mean_grey);

}  // namespace lattix
