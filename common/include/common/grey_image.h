// Grey images: the kit's rasters of bytes (common/raster.h) read as grey
// levels, rows by default in the storage order of the packed DIB they came
// from (RowOrder::bottom_first, row 0 = bottom line). GreyView reads pixels
// that someone else owns, GreyImage owns its pixels. Every stage that only
// reads takes a GreyView, so an owned image, a caller's buffer or a reused
// working buffer can all be handed to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/raster.h"
#include "common/row_order.h"

namespace common {

// Pixels owned elsewhere; valid for as long as their owner keeps them.
struct GreyView {
    const std::uint8_t* pixels;  // height rows of width values
    std::int32_t height;
    std::int32_t width;
    std::int32_t levels;  // 2, 16 or 256
    std::int32_t maxval;  // levels - 1
    // Bytes from the start of one row to the next, at least width; 0 means
    // width. A caller's padded rows (an 8-bit DIB) can be read in place.
    std::int32_t stride = 0;
    RowOrder order = RowOrder::bottom_first;
    std::size_t row_step() const { return static_cast<std::size_t>(stride != 0 ? stride : width); }
    // The same pixels as a raster of bytes, for the stages that need no levels.
    RasterView<std::uint8_t> raster() const { return {pixels, height, width, stride, order}; }
};

// The bytes of `raster` read as grey values of `levels` levels (2, 16 or 256).
inline GreyView grey_view(const RasterView<std::uint8_t>& raster, std::int32_t levels = 256) {
    return {raster.cells, raster.height, raster.width, levels, levels - 1, raster.stride, raster.order};
}

// Made by new_grey_image() and released by free_grey_image(), which frees
// the pixels with the record.
struct GreyImage {
    std::uint8_t* pixels;  // height rows of width values, no padding, owned
    std::int32_t height;
    std::int32_t width;
    std::int32_t levels;  // 2, 16 or 256
    std::int32_t maxval;  // levels - 1
    RowOrder order = RowOrder::bottom_first;

    GreyView view() const { return {pixels, height, width, levels, maxval, 0, order}; }
    operator GreyView() const { return view(); }
};

// A record with height x width uncleared pixels, or nullptr when a size is
// below 1, the product overflows or memory runs out.
GreyImage* new_grey_image(int levels, int height, int width);

// Frees the record and its pixels; null is accepted.
void free_grey_image(GreyImage* image);

struct GreyImageDeleter {
    void operator()(GreyImage* image) const { free_grey_image(image); }
};
using GreyImagePtr = std::unique_ptr<GreyImage, GreyImageDeleter>;

}  // namespace common
