#include "front/page_grey.h"

#include "common/dib.h"
#include "common/grey_conversion.h"
#include "lattix.h"

namespace lattix {

int check_page_header(const BITMAPINFOHEADER& header) {
    const int depth = header.biBitCount;
    if (depth != 4 && depth != 8 && depth != 24) return LATTIX_BAD_DEPTH;
    // Compressed rows (run-length, bit fields, JPEG, PNG) are no pixels to
    // read as they stand: the pixel format is wrong, not its size.
    if (header.biCompression != 0) return LATTIX_BAD_DEPTH;
    const std::int64_t width = header.biWidth;
    const std::int64_t height = header.biHeight;
    if (width < 1 || height < 1) return LATTIX_BAD_SIZE;
    if (width * height >= (std::int64_t{1} << 31)) return LATTIX_BAD_SIZE;
    // Both the input rows and its rows at 8 bits must fit a 32-bit size.
    if (!common::dib_block_bytes(depth, width, height) || !common::dib_block_bytes(8, width, height))
        return LATTIX_BAD_SIZE;
    const std::uint64_t rows_bytes =
        static_cast<std::uint64_t>(common::row_stride(depth, width)) * static_cast<std::uint64_t>(height);
    if (header.biSizeImage != 0 && header.biSizeImage < rows_bytes) return LATTIX_BAD_SIZE;
    return 0;
}

// A 4-bit value n becomes 16 n (not 17 n: this entry's own scale).
common::GreyImagePtr grey_page(const BITMAPINFOHEADER* page) {
    return common::GreyImagePtr(common::new_grey_image_of(page, common::kGrey8Step16));
}

double mean_grey(const common::GreyImage& image) {
    const std::size_t count = static_cast<std::size_t>(image.rows) * static_cast<std::size_t>(image.cols);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += image.pixels[i];
    return static_cast<double>(total) / static_cast<double>(count);
}

}  // namespace lattix
