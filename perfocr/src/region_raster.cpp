#include "region_raster.h"

#include <algorithm>

#include "common/dib.h"
#include "common/grey_conversion.h"
#include "common/resolution.h"

namespace perfocr {
namespace {

constexpr std::int64_t kMaxSide = 32768;

}  // namespace

std::optional<RegionRaster> cut_region(const BITMAPINFOHEADER* dib, std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height, RegionError& error) {
    error = RegionError::Image;
    if (dib->biSize < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    if (dib->biCompression != 0) return std::nullopt;  // run lengths or bit fields, not pixel rows
    const int depth = dib->biBitCount;
    const std::int64_t w = dib->biWidth;
    const std::int64_t h = dib->biHeight;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return std::nullopt;
    if (!common::dib_block_bytes(depth, w, h)) return std::nullopt;
    // A filled-in biSizeImage smaller than the rows says the block ends
    // before them.
    if (dib->biSizeImage != 0 && dib->biSizeImage < common::row_stride(depth, w) * h) return std::nullopt;
    error = RegionError::Region;
    if (width < 1 || height < 1) return std::nullopt;
    // Clip in 64 bits so that no sum can overflow.
    const std::int64_t x0 = std::max<std::int64_t>(x, 0);
    const std::int64_t y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(x) + width, w);
    const std::int64_t y1 = std::min<std::int64_t>(static_cast<std::int64_t>(y) + height, h);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    error = RegionError::TooLarge;
    if ((x1 - x0) * (y1 - y0) > kMaxRegionPixels) return std::nullopt;
    error = RegionError::None;

    RegionRaster r{common::Raster<std::uint8_t>(static_cast<int>(y1 - y0), static_cast<int>(x1 - x0), 0,
                                                common::RowOrder::top_first)};
    r.image_width = static_cast<int>(w);
    r.image_height = static_cast<int>(h);
    r.left = static_cast<int>(x0);
    r.top = static_cast<int>(h - y1);  // the region's top row, counted from the top
    const int ppm = dib->biXPelsPerMeter > 0 ? dib->biXPelsPerMeter : common::kPelsPerMetre300Dpi;
    r.pixels_per_mm = ppm / 1000.0;
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, w));
    const std::uint8_t* rows = common::pixel_rows(dib);
    for (int j = 0; j < r.height; ++j) {
        const auto storage_row = static_cast<std::size_t>(y1 - 1 - j);
        common::grey_span(depth, rows + storage_row * stride, r.left, r.width, common::kGrey8Step17,
                          r.cells.data() + static_cast<std::size_t>(j) * r.width);
    }
    return r;
}

}  // namespace perfocr
