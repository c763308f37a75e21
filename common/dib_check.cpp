#include "common/dib_check.h"

#include <algorithm>

#include "common/dib.h"
#include "common/resolution.h"

namespace common {
namespace {

bool sizes_fit(const BITMAPINFOHEADER& header, const DibRules& rules) {
    const std::int64_t width = header.biWidth;
    const std::int64_t height = header.biHeight;
    if (width < 1 || height < 1) return false;
    // Both are below 2^31, so the product fits.
    if (width * height > rules.max_pixels) return false;
    if (!dib_block_bytes(header.biBitCount, width, height)) return false;
    return !rules.grey_copy_must_fit || dib_block_bytes(8, width, height).has_value();
}

bool block_long_enough(const BITMAPINFOHEADER& header, const DibRules& rules) {
    if (header.biSizeImage == 0) return rules.zero_size_image_means_all_rows;
    if (!rules.short_block_refused) return true;
    // A filled-in biSizeImage is the size of the block's rows: one smaller
    // than the rows the sizes declare says the block ends before them, and
    // reading them would run past its end.
    const auto rows_bytes = static_cast<std::uint64_t>(row_stride(header.biBitCount, header.biWidth)) *
                            static_cast<std::uint64_t>(header.biHeight);
    return header.biSizeImage >= rows_bytes;
}

}  // namespace

DibFault check_dib(const BITMAPINFOHEADER* header, const DibRules& rules) {
    if (header == nullptr) return DibFault::no_header;
    if (std::ranges::find(rules.depths, static_cast<int>(header->biBitCount)) == rules.depths.end())
        return DibFault::depth;
    if (header->biCompression != 0) return DibFault::compression;
    if (!sizes_fit(*header, rules)) return DibFault::size;
    if (!block_long_enough(*header, rules)) return DibFault::block_length;
    if (!resolution_accepted(rules.resolutions, header->biXPelsPerMeter, header->biYPelsPerMeter))
        return DibFault::resolution;
    return DibFault::none;
}

}  // namespace common
