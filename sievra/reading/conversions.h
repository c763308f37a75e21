// Conversions between the caller's and the engine's view of a field and
// ours: millimetre regions to pixels, the engine's text to lines, the
// engine's boxes to working-image boxes.
#pragma once

#include <cstdint>

#include "core/records.h"

namespace sievra {

// round(resolution x mm / 1000) in single precision, halves away from zero.
std::int32_t mm_to_pixels(float mm, int resolution);

// The pixel region of a millimetre region (x, y, width, height) on an image
// of width x height pixels at `resolution`; `mirrored` measures x from the
// right edge (the back). False when a value is NaN or infinite, when the
// width or height rounds to 0 pixels or less (wherever the region lies), or
// when the clipped region is empty. A region of some size wholly beyond an
// edge is clipped to the one-pixel strip along that edge, which is not
// empty.
bool to_pixels(const float* region_mm, int width, int height, int resolution, bool mirrored, PixelRegion& out);

// Turns the engine's NUL-terminated text (in a field of kTextBytes bytes)
// into NUL-terminated lines ended by an empty line: drops the first
// character, makes every '_' a line end, adds one more NUL. The text is cut
// to kTextCapacity characters first, so the field can never overflow.
void convert_text(char* field);

struct BoxMargins {
    std::int32_t y0, y1, x0, x1;
};
BoxMargins box_margins(int mode, int method);

// Number of boxes before the end marker; a list without one is ended at its
// last entry (which becomes the marker), so at most kMaxBoxes - 1.
int terminate_boxes(CharBox* boxes);

// Converts the boxes before the end marker of one side (image width x
// height): adds the margins, clips, mirrors the front horizontally, then
// mirrors both sides vertically.
void convert_boxes(CharBox* boxes, int count, int width, int height, const BoxMargins& margins, bool front);

}  // namespace sievra
