#include "entry/page_check.h"

#include <cstdint>

#include "common/dib.h"
#include "mrz.h"

namespace mrz {

namespace {

constexpr std::int32_t kLowestPelsPerMetre = 3937;    // 100 dpi
constexpr std::int32_t kHighestPelsPerMetre = 47244;  // 1200 dpi

}  // namespace

int check_page(const BITMAPINFOHEADER& page) {
    const int depth = page.biBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) return MRZ_BAD_DEPTH;
    if (page.biCompression != 0) return MRZ_BAD_DEPTH;
    const std::int64_t width = page.biWidth;
    const std::int64_t height = page.biHeight;
    if (width < 1 || height < 1 || width * height >= (std::int64_t{1} << 31)) return MRZ_BAD_SIZE;
    if (!common::dib_block_bytes(depth, width, height)) return MRZ_BAD_SIZE;
    const std::uint64_t rows =
        static_cast<std::uint64_t>(common::row_stride(depth, width)) * static_cast<std::uint64_t>(height);
    if (page.biSizeImage != 0 && page.biSizeImage < rows) return MRZ_BAD_SIZE;
    if (page.biYPelsPerMeter < kLowestPelsPerMetre || page.biYPelsPerMeter > kHighestPelsPerMetre)
        return MRZ_BAD_RESOLUTION;
    return 0;
}

}  // namespace mrz
