// The region to read, cut out of a packed DIB as 8-bit grey, rows from the
// top of the image: the kit's raster of bytes, with where it lies on the page.
#pragma once

#include <cstdint>
#include <optional>

#include "common/raster.h"
#include "scantk_types.h"

namespace perfocr {

// Cells top-first, 0..255 whatever the depth.
struct RegionRaster : common::Raster<std::uint8_t> {
    int left = 0;  // column of the region's first pixel in the image
    int top = 0;   // row of its first row, counted from the top of the image
    int image_width = 0;
    int image_height = 0;
    double pixels_per_mm = 0;
};

enum class RegionError { None, Image, Region, TooLarge };

// Most pixels read in one call (PERFOCR_MAX_REGION_PIXELS).
inline constexpr std::int64_t kMaxRegionPixels = std::int64_t{1} << 24;

// Cuts out x, y, width, height (y from the bottom row, storage order),
// clipped to the image. `error` says why nothing came back: an unusable
// header (also compressed rows, or a biSizeImage short of the rows), an
// empty region, or one of more than kMaxRegionPixels pixels.
std::optional<RegionRaster> cut_region(const BITMAPINFOHEADER* dib, std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height, RegionError& error);

}  // namespace perfocr
