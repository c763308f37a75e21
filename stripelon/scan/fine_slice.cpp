#include "scan/fine_slice.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace stripelon {

void widen_row(const std::uint8_t* from, std::size_t cols, std::uint8_t* to) {
    for (std::size_t c = 0; c < cols; ++c) {
        const int next = from[c + 1 < cols ? c + 1 : c];
        to[2 * c] = from[c];
        to[2 * c + 1] = static_cast<std::uint8_t>((from[c] + next + 1) / 2);
    }
}

common::DibPtr fine_slice(const BITMAPINFOHEADER* slice) {
    if (slice == nullptr || slice->biBitCount != 8) return nullptr;
    const int width = slice->biWidth;
    const int height = slice->biHeight;
    if (width < 1 || height < 1 || width > kMaxFineSourceCols) return nullptr;
    if (slice->biXPelsPerMeter <= 0 || slice->biXPelsPerMeter > INT32_MAX / 2) return nullptr;
    const std::uint8_t* source = common::pixel_rows(slice);
    if (source == nullptr) return nullptr;

    const int fine_width = 2 * width;
    common::DibPtr fine(common::new_dib(fine_width, height, 8, 2 * slice->biXPelsPerMeter, slice->biYPelsPerMeter));
    if (!fine) return nullptr;
    std::uint8_t* target = common::pixel_rows(fine.get());
    if (target == nullptr) return nullptr;
    const auto source_stride = static_cast<std::size_t>(common::row_stride(8, width));
    const auto stride = static_cast<std::size_t>(common::row_stride(8, fine_width));
    for (int r = 0; r < height; ++r)
        widen_row(source + static_cast<std::size_t>(r) * source_stride, static_cast<std::size_t>(width),
                  target + static_cast<std::size_t>(r) * stride);
    return fine;
}

}  // namespace stripelon
