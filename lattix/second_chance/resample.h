// Cutting a symbol out of the page turned upright and resampled, so that
// the reader sees straight bars of a module size it handles well. The
// reader's pattern and codeword stages measure whole pixels; below about
// 2.5 pixels per module rounding alone loses elements, and a turn of more
// than a degree or so spreads a codeword over several scan lines.
#pragma once

#include <array>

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

// A point of the page in pixel indices: pixel (i, j) has its centre at
// x = i, y = j (column, row in storage order).
struct PagePoint {
    double x = 0;
    double y = 0;
};

// A projective map from cut-out pixel (u, v) (column, row in storage
// order) to the page point
//   x = (h0 u + h1 v + h2) / (h6 u + h7 v + 1), y = (h3 u + h4 v + h5) / (h6 u + h7 v + 1):
// the view of a flat symbol through a camera that looks at it askew.
struct Homography {
    std::array<double, 8> h{};
    PagePoint map(double u, double v) const;
};

// The map that takes each of the four points `from` to the point of `to`
// at the same place. False when no such map exists (three of the points
// on one line).
bool homography_from_points(const std::array<PagePoint, 4>& from, const std::array<PagePoint, 4>& to, Homography& out);

// The page sampled at cut-out pixels through the map by cubic convolution
// (points off the page take the nearest edge pixel). nullptr for an empty
// size, a map that reaches infinity inside the cut-out or when memory runs
// out.
common::GreyImagePtr resample_projective(const common::GreyImage& page, const Homography& map, int rows, int cols);

// The page's grey at a point by bilinear interpolation, edges clamped.
double grey_at(const common::GreyImage& page, PagePoint p);

}  // namespace lattix
