#include <cstring>
#include <limits>

#include "common/dib.h"
#include "common/grey_conversion.h"
#include "platform/heap.h"

namespace common {

std::int64_t row_stride(int depth, std::int64_t width) {
    if (width < 1) return 0;
    switch (depth) {
        case 1: return (width + 31) / 32 * 4;
        case 4: return (width + 7) / 8 * 4;
        case 8: return (width + 3) / 4 * 4;
        case 24: return (3 * width + 3) / 4 * 4;
        case 32: return 4 * width;
        default: return width;
    }
}

std::optional<std::size_t> pixel_offset(int depth) {
    switch (depth) {
        case 1:
        case 4:
        case 8:
        case 24:
        case 32: return sizeof(BITMAPINFOHEADER) + colour_table_bytes(depth);
        default: return std::nullopt;
    }
}

std::size_t colour_table_bytes(int depth) {
    switch (depth) {
        case 1: return 2 * sizeof(RGBQUAD);
        case 4: return 16 * sizeof(RGBQUAD);
        case 8: return 256 * sizeof(RGBQUAD);
        default: return 0;
    }
}

std::optional<std::size_t> dib_block_bytes(int depth, std::int64_t width, std::int64_t height) {
    const auto offset = pixel_offset(depth);
    if (!offset || width < 1 || height < 1 || width > std::numeric_limits<std::int32_t>::max() ||
        height > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    // The rows must fit the 32-bit biSizeImage field; test before multiplying.
    const std::int64_t stride = row_stride(depth, width);
    if (stride > std::numeric_limits<std::uint32_t>::max() / height) return std::nullopt;
    const std::int64_t rows_bytes = stride * height;
    const std::int64_t total = rows_bytes + static_cast<std::int64_t>(*offset);
    if (total > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::size_t>(total);
}

const std::uint8_t* pixel_rows(const BITMAPINFOHEADER* dib) {
    const auto offset = dib ? pixel_offset(dib->biBitCount) : std::nullopt;
    return offset ? reinterpret_cast<const std::uint8_t*>(dib) + *offset : nullptr;
}

std::uint8_t* pixel_rows(BITMAPINFOHEADER* dib) {
    return const_cast<std::uint8_t*>(pixel_rows(static_cast<const BITMAPINFOHEADER*>(dib)));
}

namespace {

void fill_grey_table(RGBQUAD* table, int depth) {
    const int entries = static_cast<int>(colour_table_bytes(depth) / sizeof(RGBQUAD));
    for (int n = 0; n < entries; ++n) {
        const std::uint8_t v = grey_value(depth, n, kGrey8Step17);
        table[n] = RGBQUAD{v, v, v, 0};
    }
}

}  // namespace

BITMAPINFOHEADER* new_dib(int width, int height, int depth, int x_resolution, int y_resolution) {
    const auto bytes = dib_block_bytes(depth, width, height);
    if (!bytes) return nullptr;
    auto* dib = static_cast<BITMAPINFOHEADER*>(platform::global_alloc(*bytes));
    if (dib == nullptr) return nullptr;
    dib->biSize = sizeof(BITMAPINFOHEADER);
    dib->biWidth = width;
    dib->biHeight = height;
    dib->biPlanes = 1;
    dib->biBitCount = static_cast<std::uint16_t>(depth);
    dib->biCompression = 0;
    dib->biSizeImage = static_cast<std::uint32_t>(row_stride(depth, width) * height);
    dib->biXPelsPerMeter = x_resolution;
    dib->biYPelsPerMeter = y_resolution;
    fill_grey_table(reinterpret_cast<RGBQUAD*>(dib + 1), depth);
    return dib;
}

void free_dib(BITMAPINFOHEADER* dib) {
    if (dib != nullptr) platform::global_free(dib);
}

}  // namespace common
