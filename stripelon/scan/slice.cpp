#include "scan/slice.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/grey_conversion.h"
#include "common/grey_image.h"

namespace stripelon {

DibPtr extract_slice(const BITMAPINFOHEADER* page, int x, int y, int width, int height) {
    if (page == nullptr || width < 1 || height < 1 || x < 0 || y < 0) return nullptr;
    const int depth = page->biBitCount;
    const std::uint8_t* source = common::pixel_rows(page);
    if (source == nullptr || page->biWidth < 1 || page->biHeight < 1) return nullptr;
    if (static_cast<long long>(x) + width > page->biWidth || static_cast<long long>(y) + height > page->biHeight)
        return nullptr;

    DibPtr slice(common::new_dib(width, height, depth, page->biXPelsPerMeter, page->biYPelsPerMeter));
    if (!slice) return nullptr;
    const std::uint32_t size_image = slice->biSizeImage;
    std::memcpy(slice.get(), page, sizeof(BITMAPINFOHEADER));
    slice->biWidth = width;
    slice->biHeight = height;
    slice->biSizeImage = size_image;
    std::memcpy(slice.get() + 1, page + 1, common::colour_table_bytes(depth));

    const auto source_stride = static_cast<std::size_t>(common::row_stride(depth, page->biWidth));
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
    std::uint8_t* target = common::pixel_rows(slice.get());
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* from = source + static_cast<std::size_t>(y + r) * source_stride;
        std::uint8_t* to = target + static_cast<std::size_t>(r) * stride;
        switch (depth) {
            case 1:
            case 4:
                for (int c = 0; c < width; ++c)
                    common::write_pixel(depth, to, stride, c, 0,
                                        common::read_pixel(depth, from, source_stride, x + c, 0));
                break;
            case 8: std::memcpy(to, from + x, static_cast<std::size_t>(width)); break;
            case 24:
                std::memcpy(to, from + 3 * static_cast<std::size_t>(x), 3 * static_cast<std::size_t>(width));
                break;
            case 32:
                for (int c = 0; c < width; ++c) {
                    const std::uint8_t* p = from + 4 * static_cast<std::size_t>(x + c);
                    std::uint8_t* q = to + 4 * static_cast<std::size_t>(c);
                    q[0] = p[0];
                    q[1] = p[1];
                    q[2] = p[2];
                    q[3] = 0;
                }
                break;
            default: return nullptr;
        }
    }
    return slice;
}

bool sharpen_slice(BITMAPINFOHEADER* slice) {
    if (slice == nullptr) return false;
    const int depth = slice->biBitCount;
    if (depth != 4 && depth != 8) return false;
    const int cols = slice->biWidth;
    const int rows = slice->biHeight;
    std::uint8_t* pixels = common::pixel_rows(slice);
    if (pixels == nullptr || cols < 1 || rows < 1) return false;
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, cols));

    const common::GreyImagePtr grey(common::new_grey_image_of(slice, common::kPageValues));
    const common::GreyImagePtr brightest(common::new_grey_image(1 << depth, rows, cols));
    if (!grey || !brightest) return false;

    const auto at = [cols](const common::GreyImage& image, int r, int c) -> std::uint8_t& {
        return image.pixels[static_cast<std::size_t>(r) * cols + c];
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            std::uint8_t m = at(*grey, r, c);
            if (r > 0 && r < rows - 1 && c > 0 && c < cols - 1) {
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) m = std::max(m, at(*grey, r + dr, c + dc));
            }
            at(*brightest, r, c) = m;
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const float g = at(*grey, r, c);
            const float m = at(*brightest, r, c);
            const int value = static_cast<int>((g - 0.45f * (m - g)) + 0.5f);
            common::write_pixel(depth, pixels, stride, c, r, value < 0 ? 0 : value);
        }
    }
    return true;
}

}  // namespace stripelon
