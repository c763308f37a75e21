// One straight scan line across a grey page, turned into bar edges with a
// threshold that follows the line's own local contrast.
//
// A fixed grey threshold reads bars only where they are much darker than
// the paper; a line across thermal print, a shadow or a glossy label needs
// the threshold halfway between the darkest and lightest grey near each
// point instead. Edges are placed between samples where the grey crosses
// that threshold, in quarter pixels, so modules of about one pixel keep
// their widths.
#pragma once

#include <cstdint>
#include <vector>

#include "common/grey_image.h"

namespace stripelon {

// Sub-pixel units per pixel of the edge positions.
inline constexpr int kLineSubpixels = 4;

// The grey values at unit steps from (x0, y0) towards (x1, y1) (pixel
// centres, column and row of the view), interpolated between the four
// nearest pixels; points off the page are not sampled, so the line is cut
// to the page first by the caller.
void sample_line(const common::GreyView& page, float x0, float y0, float x1, float y1, std::vector<float>& out);

// Working rows the edge finders reuse from line to line.
struct LineScratch {
    std::vector<float> padded, forward, backward, low, high, step, size;
};

struct LineEdges {
    // Alternating bar starts and bar ends, first a bar start, in
    // kLineSubpixels units from the line's first sample.
    std::vector<std::int32_t> edges;
    std::int32_t length = 0;  // the line's length in the same units
};

// The edges of a sampled line. Grey that varies by less than
// `min_contrast` levels, or by less than `contrast_share` of the line's
// largest variation, over a neighbourhood is taken as paper; `window`
// (samples) is the neighbourhood over which the darkest and lightest grey
// are taken.
void line_edges(const std::vector<float>& profile, float min_contrast, float contrast_share, int window,
                LineScratch& scratch, LineEdges& out);

// The edges of a sampled line where the grey changes fastest, each step
// against the largest within `window` samples: bars of any contrast next
// to bars of any other (a highlight across part of a label), though blur
// moves the edges of thin elements together.
void line_edges_by_steps(const std::vector<float>& profile, float min_contrast, int window, LineScratch& scratch,
                         LineEdges& out);

}  // namespace stripelon
