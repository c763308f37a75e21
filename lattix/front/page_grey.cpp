#include "front/page_grey.h"

#include <cstring>
#include <limits>

#include "common/dib.h"
#include "lattix.h"
#include "platform/heap.h"

namespace lattix {

namespace {

constexpr std::size_t kGrey8RowsOffset = 40 + 1024;

std::size_t stride_of(int depth, int width) {
    return static_cast<std::size_t>(common::row_stride(depth, width));
}

const std::uint8_t* rows_of(const BITMAPINFOHEADER* page) {
    return common::pixel_rows(page);
}

// A zeroed 8-bit block with the input's header, biBitCount set to 8.
BITMAPINFOHEADER* new_grey8_like(const BITMAPINFOHEADER* page) {
    auto* out = static_cast<BITMAPINFOHEADER*>(platform::global_alloc(grey8_block_bytes(*page)));
    if (out == nullptr) return nullptr;
    std::memcpy(out, page, sizeof(BITMAPINFOHEADER));
    out->biBitCount = 8;
    return out;
}

}  // namespace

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
    // Both the input rows and the converted 8-bit rows must fit a 32-bit size.
    if (!common::dib_block_bytes(depth, width, height) || !common::dib_block_bytes(8, width, height))
        return LATTIX_BAD_SIZE;
    const std::uint64_t rows_bytes =
        static_cast<std::uint64_t>(common::row_stride(depth, width)) * static_cast<std::uint64_t>(height);
    if (header.biSizeImage != 0 && header.biSizeImage < rows_bytes) return LATTIX_BAD_SIZE;
    return 0;
}

std::size_t grey8_block_bytes(const BITMAPINFOHEADER& header) {
    return kGrey8RowsOffset + stride_of(8, header.biWidth) * static_cast<std::size_t>(header.biHeight);
}

namespace {

// A new 8-bit page whose pixel x of every stored row is grey(source row, x).
template <typename Grey>
BITMAPINFOHEADER* convert_to_grey8_page(const BITMAPINFOHEADER* page, int depth, Grey grey) {
    BITMAPINFOHEADER* out = new_grey8_like(page);
    if (out == nullptr) return nullptr;
    const int width = page->biWidth;
    const int height = page->biHeight;
    const std::size_t in_stride = stride_of(depth, width);
    const std::size_t out_stride = stride_of(8, width);
    const std::uint8_t* in = rows_of(page);
    std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(out) + kGrey8RowsOffset;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = in + static_cast<std::size_t>(y) * in_stride;
        std::uint8_t* row = dst + static_cast<std::size_t>(y) * out_stride;
        for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint8_t>(grey(src, static_cast<std::size_t>(x)));
    }
    return out;
}

}  // namespace

// A 4-bit value n becomes 16 n (not 17 n: this entry's own scale).
BITMAPINFOHEADER* convert_4bit_to_grey(const BITMAPINFOHEADER* page) {
    return convert_to_grey8_page(page, 4, [](const std::uint8_t* src, std::size_t x) {
        const std::uint8_t byte = src[x / 2];
        return 16 * (x % 2 == 0 ? byte >> 4 : byte & 0x0F);
    });
}

BITMAPINFOHEADER* convert_24bit_to_grey(const BITMAPINFOHEADER* page) {
    return convert_to_grey8_page(page, 24, [](const std::uint8_t* src, std::size_t x) {
        const std::uint8_t* p = src + 3 * x;
        return (p[0] + p[1] + p[2]) / 3;
    });
}

common::GreyImage* make_grey_image(const BITMAPINFOHEADER* page8) {
    const int width = page8->biWidth;
    const int height = page8->biHeight;
    common::GreyImage* image = common::new_grey_image(256, height, width);
    if (image == nullptr) return nullptr;
    const std::size_t stride = stride_of(8, width);
    const std::uint8_t* src = reinterpret_cast<const std::uint8_t*>(page8) + kGrey8RowsOffset;
    for (int y = 0; y < height; ++y)
        std::memcpy(image->pixels + static_cast<std::size_t>(y) * width,
                    src + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width));
    return image;
}

common::GreyImagePtr grey_page(const BITMAPINFOHEADER* page) {
    platform::GlobalBlock<BITMAPINFOHEADER> converted;
    if (page->biBitCount == 4) converted.reset(convert_4bit_to_grey(page));
    else if (page->biBitCount == 24) converted.reset(convert_24bit_to_grey(page));
    if (page->biBitCount != 8 && !converted) return nullptr;
    return common::GreyImagePtr(make_grey_image(converted ? converted.get() : page));
}

double mean_grey(const common::GreyImage& image) {
    const std::size_t count = static_cast<std::size_t>(image.rows) * static_cast<std::size_t>(image.cols);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += image.pixels[i];
    return static_cast<double>(total) / static_cast<double>(count);
}

}  // namespace lattix
