#include "core/working_image.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/dib.h"
#include "platform/heap.h"

namespace sievra {
namespace {

// Pixel block bytes, or 0 when the size is unusable or too large.
std::size_t pixel_bytes(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1) return 0;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    if (width > kLimit / 3 || height > kLimit / (3 * width)) return 0;
    return static_cast<std::size_t>(width * height * 3);
}

void fill_grey_table(WorkingImage& image, int bit_count) {
    const int entries = static_cast<int>(common::colour_table_bytes(bit_count) / 4);
    const int step = bit_count == 1 ? 255 : bit_count == 4 ? 17 : 1;
    for (int n = 0; n < entries; ++n) {
        const auto v = static_cast<std::uint8_t>(n * step);
        std::uint8_t* entry = image.colour_table + 4 * n;
        entry[0] = entry[1] = entry[2] = v;
        entry[3] = 0;
    }
}

// The record (zeroed) and its pixel block: zero-filled, or left as it
// comes when the caller writes every pixel. Both blocks are C-heap blocks
// that global_free() releases.
WorkingImage* allocate(int width, int height, bool zero_pixels = true) {
    const std::size_t bytes = pixel_bytes(width, height);
    if (bytes == 0) return nullptr;
    auto* image = static_cast<WorkingImage*>(platform::global_alloc(sizeof(WorkingImage)));
    if (image == nullptr) return nullptr;
    image->pixels = static_cast<std::uint8_t*>(zero_pixels ? platform::global_alloc(bytes) : std::malloc(bytes));
    if (image->pixels == nullptr) {
        platform::global_free(image);
        return nullptr;
    }
    return image;
}

// Stores one grey level in the three bytes of `out`.
inline void put_grey(std::uint8_t* out, std::uint8_t v) { out[0] = out[1] = out[2] = v; }

// Stores the low three bytes of `word` at `out` with one four-byte store
// (little-endian); the fourth byte lands on the next pixel, which the
// caller writes afterwards, so `out` needs four writable bytes.
inline void put_word(std::uint8_t* out, std::uint32_t word) { std::memcpy(out, &word, 4); }

// Eight grey levels, the bytes of `levels` from the lowest, as 24 bytes
// of three each, in three eight-byte stores (little-endian).
inline void put_eight_greys(std::uint8_t* out, std::uint64_t levels) {
    const std::uint64_t a = levels & 0xFF, b = levels >> 8 & 0xFF, c = levels >> 16 & 0xFF, d = levels >> 24 & 0xFF;
    const std::uint64_t e = levels >> 32 & 0xFF, f = levels >> 40 & 0xFF, g = levels >> 48 & 0xFF, h = levels >> 56;
    constexpr std::uint64_t kTriple = 0x010101;
    const std::uint64_t w0 = a * kTriple | b * kTriple << 24 | c << 48 | c << 56;
    const std::uint64_t w1 = c | d * kTriple << 8 | e * kTriple << 32 | f << 56;
    const std::uint64_t w2 = f * 0x0101 | g * kTriple << 16 | h * kTriple << 40;
    std::memcpy(out, &w0, 8);
    std::memcpy(out + 8, &w1, 8);
    std::memcpy(out + 16, &w2, 8);
}

// A stored 4-bit byte as the six working bytes of its two pixels (high
// nibble first) in the low six bytes of a word.
constexpr std::array<std::uint64_t, 256> kNibblePixels = [] {
    std::array<std::uint64_t, 256> words{};
    for (std::uint64_t b = 0; b < 256; ++b) words[b] = (b >> 4) * 0x010101u | (b & 0x0Fu) * 0x010101u << 24;
    return words;
}();

// One stored row as working pixels at a depth known at compile time: grey
// levels by index for palette depths (bit, nibble, byte), red, green, blue
// from the stored blue-green-red bytes otherwise. No load or store reaches
// past its row: the word-wide steps stop short of the row's end and the
// rest goes pixel by pixel.
template <int Depth>
void copy_row(const std::uint8_t* row, std::size_t w, std::uint8_t* out) {
    if (w == 0) return;
    if constexpr (Depth == 1) {
        for (std::size_t x = 0; x < w; ++x) put_grey(out + 3 * x, (row[x / 8] >> (7 - x % 8)) & 1);
    } else if constexpr (Depth == 4) {
        // One eight-byte store per stored byte; its last two bytes land on
        // the following pixel, which is written after it.
        std::size_t x = 0;
        for (; x + 3 <= w; x += 2) std::memcpy(out + 3 * x, &kNibblePixels[row[x / 2]], 8);
        for (; x < w; ++x) put_grey(out + 3 * x, x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
    } else if constexpr (Depth == 8) {
        std::size_t x = 0;
        for (; x + 8 <= w; x += 8) {
            std::uint64_t levels;
            std::memcpy(&levels, row + x, 8);
            put_eight_greys(out + 3 * x, levels);
        }
        for (; x < w; ++x) put_grey(out + 3 * x, row[x]);
    } else {
        constexpr std::size_t kBytes = Depth / 8;
        const std::size_t last = w - 1;
        // A four-byte load at a 24-bit pixel reads one byte of the next
        // pixel, so the last pixel is read byte by byte too.
        for (std::size_t x = 0; x < last; ++x) {
            std::uint32_t bgr;
            std::memcpy(&bgr, row + x * kBytes, 4);
            // blue, green, red in the low three bytes -> red, green, blue.
            put_word(out + 3 * x, (bgr >> 16 & 0xFFu) | (bgr & 0xFF00u) | (bgr & 0xFFu) << 16);
        }
        const std::uint8_t* p = row + last * kBytes;
        out[3 * last] = p[2];      // red
        out[3 * last + 1] = p[1];  // green
        out[3 * last + 2] = p[0];  // blue
    }
}

template <int Depth>
void copy_rows(const std::uint8_t* rows, std::size_t stride, const WorkingImage& image) {
    const common::RasterView<std::uint8_t> samples = image.samples();
    const auto w = static_cast<std::size_t>(image.width());
    for (int y = 0; y < samples.height; ++y)
        copy_row<Depth>(rows + static_cast<std::size_t>(y) * stride, w, image.pixels + y * samples.row_step());
}

}  // namespace

std::uint8_t max_level_of(int bit_count) { return bit_count == 1 ? 1 : bit_count == 4 ? 15 : 255; }

void WorkingImage::write_grey(int x, int y, int value) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    const auto v = static_cast<std::uint8_t>(std::clamp(value, 0, static_cast<int>(max_level)));
    std::uint8_t* p = pixels + (static_cast<std::int64_t>(y) * width() + x) * 3;
    p[0] = p[1] = p[2] = v;
}

void WorkingImage::write_colour(int x, int y, int red, int green, int blue) {
    const int depth = header.biBitCount;
    if (depth == 1 || depth == 4 || depth == 8) {
        write_grey(x, y, (red + green + blue) / 3);
        return;
    }
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    std::uint8_t* p = pixels + (static_cast<std::int64_t>(y) * width() + x) * 3;
    p[0] = static_cast<std::uint8_t>(std::clamp(red, 0, 255));
    p[1] = static_cast<std::uint8_t>(std::clamp(green, 0, 255));
    p[2] = static_cast<std::uint8_t>(std::clamp(blue, 0, 255));
}

WorkingImage* new_working_image(int width, int height, int bit_count, int resolution) {
    WorkingImage* image = allocate(width, height);
    if (image == nullptr) return nullptr;
    BITMAPINFOHEADER& h = image->header;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<std::uint16_t>(bit_count);
    h.biSizeImage = static_cast<std::uint32_t>(common::row_stride(bit_count, width) * height);
    h.biXPelsPerMeter = resolution;
    h.biYPelsPerMeter = resolution;
    image->max_level = max_level_of(bit_count);
    fill_grey_table(*image, bit_count);
    return image;
}

WorkingImage* make_working_image(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr) return nullptr;
    const int depth = dib->biBitCount;
    const std::uint8_t* rows = common::pixel_rows(dib);
    if (rows == nullptr || dib->biHeight == std::numeric_limits<std::int32_t>::min()) return nullptr;
    const int width = dib->biWidth;
    const int height = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) return nullptr;
    // Every pixel is written below: no zero fill.
    WorkingImage* image = allocate(width, height, false);
    if (image == nullptr) return nullptr;
    image->header = *dib;
    image->header.biHeight = height;
    std::memcpy(image->colour_table, dib + 1, common::colour_table_bytes(depth));
    image->max_level = max_level_of(depth);
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
    switch (depth) {
        case 1: copy_rows<1>(rows, stride, *image); break;
        case 4: copy_rows<4>(rows, stride, *image); break;
        case 8: copy_rows<8>(rows, stride, *image); break;
        case 24: copy_rows<24>(rows, stride, *image); break;
        default: copy_rows<32>(rows, stride, *image); break;
    }
    return image;
}

WorkingImage* cut_out(const WorkingImage& source, int x0, int x1, int y0, int y1) {
    const std::int64_t width = static_cast<std::int64_t>(x1) - x0 + 1;
    const std::int64_t height = static_cast<std::int64_t>(y1) - y0 + 1;
    if (width < 1 || height < 1 || width > std::numeric_limits<std::int32_t>::max() ||
        height > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    WorkingImage* image = new_working_image(static_cast<int>(width), static_cast<int>(height), source.header.biBitCount,
                                            source.header.biXPelsPerMeter);
    if (image == nullptr) return nullptr;
    image->header.biYPelsPerMeter = source.header.biYPelsPerMeter;
    std::memcpy(image->colour_table, source.colour_table, sizeof image->colour_table);
    image->max_level = source.max_level;
    // Copy the overlap with the source row by row; the rest stays 0.
    const int sx0 = std::max(x0, 0);
    const int sx1 = std::min(x1, source.width() - 1);
    const int sy0 = std::max(y0, 0);
    const int sy1 = std::min(y1, source.height() - 1);
    if (sx0 <= sx1 && sy0 <= sy1) {
        const common::RasterView<std::uint8_t> from = source.samples();
        const common::RasterView<std::uint8_t> to = image->samples();
        const std::size_t run = static_cast<std::size_t>(sx1 - sx0 + 1) * 3;
        for (int y = sy0; y <= sy1; ++y)
            std::memcpy(image->pixels + static_cast<std::size_t>(y - y0) * to.row_step() + 3 * (sx0 - x0),
                        from.row(y).data() + 3 * sx0, run);
    }
    return image;
}

void free_working_image(WorkingImage* image) {
    if (image == nullptr) return;
    platform::global_free(image->pixels);
    platform::global_free(image);
}

}  // namespace sievra
