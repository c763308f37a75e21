// Cutting a symbol out of the page turned upright and resampled, so that
// the reader sees straight bars of a module size it handles well. The
// reader's pattern and codeword stages measure whole pixels; below about
// 2.5 pixels per module rounding alone loses elements, and a turn of more
// than a degree or so spreads a codeword over several scan lines.
#pragma once

#include "common/grey_image.h"

namespace lattix {

// Where a cut-out takes its pixels from: its pixel (u, v) (column, row in
// storage order) is the page point
//   centre + R(angle) * ((u + 0.5 - cols / 2) / scale, (v + 0.5 - rows / 2) / row_scale)
// with R the counter-clockwise rotation in page coordinates (x right,
// y up the page). The rows may be scaled less than the columns: the reader
// needs pixels across the bars, and only enough scan lines along them.
struct SampleFrame {
    double centre_x = 0;
    double centre_y = 0;
    double angle = 0;  // radians
    double scale = 1;  // cut-out pixels per page pixel across the bars
    int rows = 0;
    int cols = 0;
    double row_scale = 0;  // the same along the bars; 0 = scale
    double along() const { return row_scale > 0 ? row_scale : scale; }
};

// Keys' cubic convolution kernel (a = -0.5) at distance t: interpolates
// the samples exactly and keeps edges sharper than linear interpolation.
double cubic_weight(double t);

// The page sampled at the frame's pixels by cubic convolution (points off
// the page take the nearest edge pixel), values rounded and clamped to
// 0..255. nullptr for an empty frame or when memory runs out.
common::GreyImagePtr resample_cubic(const common::GreyImage& page, const SampleFrame& frame);

// The same by bilinear interpolation: a quarter of the work, for cut-outs
// that are only measured, not read.
common::GreyImagePtr resample_linear(const common::GreyImage& page, const SampleFrame& frame);

}  // namespace lattix
