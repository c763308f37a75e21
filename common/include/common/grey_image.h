// The grey image: a single-channel raster, rows in the storage order of the
// packed DIB it came from (row 0 = bottom line).
#pragma once

#include <cstdint>
#include <memory>

namespace common {

struct GreyImage {
    std::uint8_t* pixels;  // rows x cols values, row-major, owned
    std::int32_t rows;
    std::int32_t cols;
    std::int32_t levels;   // 2, 16 or 256
    std::int32_t maxval;   // levels - 1
};

// A record with rows x cols uncleared pixels, or nullptr when a size is
// below 1, the product overflows or memory runs out.
GreyImage* new_grey_image(int levels, int rows, int cols);

// A deep copy, or nullptr.
GreyImage* copy_grey_image(const GreyImage* image);

// Frees the record and its pixels; null is accepted.
void free_grey_image(GreyImage* image);

struct GreyImageDeleter {
    void operator()(GreyImage* image) const { free_grey_image(image); }
};
using GreyImagePtr = std::unique_ptr<GreyImage, GreyImageDeleter>;

}  // namespace common
