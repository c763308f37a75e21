// Straightening one side of a document through the bound straightener.
#pragma once

#include "core/library_state.h"
#include "core/records.h"
#include "scantk_types.h"

namespace sievra {

// Fills the straightener's parameter block for an 8-bit image of the given
// resolutions; `work` is the 512-byte scratch buffer it may use.
void fill_skew_params(SkewParams& params, int x_resolution, int y_resolution, void* work);

// The side's frame from the straightener's outputs: the second origin with
// origin_flag 1 when the selector is 1, else the first; u1, u2 from the
// two angles.
SystemFrame frame_from(const SkewParams& params);

// Straightens `input` (depth 4, 8, 24 or 32): a new packed DIB in `output`
// (4-bit for a 4-bit input, else 8-bit) and its frame. Returns 0, -4 when
// memory runs out and -6 when the straightener returns no image, or one
// wider or higher than the scan it was given (released and not used).
int straighten_side(const Straightener& straightener, const BITMAPINFOHEADER* input, BITMAPINFOHEADER*& output,
                    SystemFrame& frame);

}  // namespace sievra
