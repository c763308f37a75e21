// Edge points of a grey image: where the brightness changes sharply, with
// the direction class of the edge. Straight document features (the card
// border, text lines, hole rows) show up as many points on one line.
#pragma once

#include <cstdint>
#include <vector>

#include "page_rows.h"

namespace skewfix {

struct EdgePoint {
    float x = 0;       // column, in the coordinates of the full image
    float y = 0;       // row in storage order, full-image coordinates
    float weight = 0;  // gradient strength
};

struct EdgeSet {
    std::vector<EdgePoint> along_rows;     // edges running roughly along the rows
    std::vector<EdgePoint> along_columns;  // edges running roughly along the columns
    bool empty() const { return along_rows.empty() && along_columns.empty(); }
};

// The image reduced by box averaging of factor x factor pixels (factor >= 1),
// rows in the image's order; empty when a side would be below one pixel.
common::Raster<std::uint8_t> reduce(const common::GreyView& image, int factor);

// Thinned edge points of `image` (already reduced by `factor`), positions
// scaled back to full-image coordinates. At most `max_points` per class are
// kept, evenly thinned when there are more.
EdgeSet find_edges(const common::GreyView& image, int factor, std::size_t max_points);

}  // namespace skewfix
