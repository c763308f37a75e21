// Single-channel rasters, rows in the storage order of the packed DIB they
// came from (row 0 = bottom line): GreyView reads pixels that someone else
// owns, GreyImage owns its pixels. Every stage that only reads takes a
// GreyView, so an owned image, a caller's buffer or a reused working buffer
// can all be handed to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace common {

// Pixels owned elsewhere; valid for as long as their owner keeps them.
struct GreyView {
    const std::uint8_t* pixels;  // rows x cols values, row-major
    std::int32_t rows;
    std::int32_t cols;
    std::int32_t levels;  // 2, 16 or 256
    std::int32_t maxval;  // levels - 1
    // Bytes from the start of one row to the next, at least cols; 0 means
    // cols. A caller's padded rows (an 8-bit DIB) can be read in place.
    std::int32_t stride = 0;
    std::size_t row_step() const { return static_cast<std::size_t>(stride != 0 ? stride : cols); }
};

// Made by new_grey_image() and released by free_grey_image(), which frees
// the pixels with the record.
struct GreyImage {
    std::uint8_t* pixels;  // rows x cols values, row-major, owned
    std::int32_t rows;
    std::int32_t cols;
    std::int32_t levels;  // 2, 16 or 256
    std::int32_t maxval;  // levels - 1

    GreyView view() const { return {pixels, rows, cols, levels, maxval}; }
    operator GreyView() const { return view(); }
};

// A record with rows x cols uncleared pixels, or nullptr when a size is
// below 1, the product overflows or memory runs out.
GreyImage* new_grey_image(int levels, int rows, int cols);

// Frees the record and its pixels; null is accepted.
void free_grey_image(GreyImage* image);

struct GreyImageDeleter {
    void operator()(GreyImage* image) const { free_grey_image(image); }
};
using GreyImagePtr = std::unique_ptr<GreyImage, GreyImageDeleter>;

}  // namespace common
