// BMP files (BITMAPINFOHEADER and its larger successors, uncompressed) into
// bottom-up packed DIBs with the kit's layout.
#include <array>
#include <cstring>
#include <limits>

#include "byte_reader.h"
#include "common/dib.h"
#include "common/grey_conversion.h"
#include "imageio/image_file.h"
#include "resolution.h"

namespace imageio {
namespace {

constexpr std::uint64_t kFileHeader = 14;

struct BmpInfo {
    std::uint32_t header_size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top-down
    std::uint32_t planes = 0;
    std::uint32_t depth = 0;
    std::uint32_t compression = 0;
    std::int32_t x_ppm = 0;
    std::int32_t y_ppm = 0;
    std::uint32_t colours_used = 0;
    std::uint32_t pixel_offset = 0;
};

LoadedImage fail(std::string why) {
    LoadedImage image;
    image.status = why.rfind("unsupported", 0) == 0     ? LoadStatus::unsupported
                   : why.rfind("out of memory", 0) == 0 ? LoadStatus::no_memory
                                                        : LoadStatus::damaged;
    image.error = "BMP: " + std::move(why);
    return image;
}

std::string read_info(const ByteReader& r, BmpInfo& info) {
    if (!r.has(0, 2) || r.data()[0] != 'B' || r.data()[1] != 'M') return "not a BMP file (no 'BM' signature)";
    std::uint32_t v[10] = {};
    if (!r.le32(10, info.pixel_offset) || !r.le32(14, info.header_size)) return "truncated file header";
    if (info.header_size < 40) return "unsupported info header of " + std::to_string(info.header_size) + " bytes";
    if (!r.has(kFileHeader, info.header_size)) return "truncated info header";
    r.le32(18, v[0]);
    r.le32(22, v[1]);
    r.le16(26, info.planes);
    r.le16(28, info.depth);
    r.le32(30, info.compression);
    r.le32(38, v[2]);
    r.le32(42, v[3]);
    r.le32(46, info.colours_used);
    info.width = static_cast<std::int32_t>(v[0]);
    info.height = static_cast<std::int32_t>(v[1]);
    info.x_ppm = static_cast<std::int32_t>(v[2]);
    info.y_ppm = static_cast<std::int32_t>(v[3]);
    return {};
}

std::string check_info(const BmpInfo& info) {
    if (info.width <= 0) return "width " + std::to_string(info.width) + " is not positive";
    if (info.height == 0 || info.height == std::numeric_limits<std::int32_t>::min())
        return "height " + std::to_string(info.height) + " is not usable";
    if (info.planes != 1) return "planes must be 1, not " + std::to_string(info.planes);
    if (info.depth != 1 && info.depth != 4 && info.depth != 8 && info.depth != 24 && info.depth != 32)
        return "unsupported depth of " + std::to_string(info.depth) + " bits";
    if (info.compression != 0) return "unsupported compression " + std::to_string(info.compression);
    if (info.depth <= 8 && info.colours_used > (1u << info.depth))
        return "colour table of " + std::to_string(info.colours_used) + " entries is too large for the depth";
    return {};
}

// The file's palette, missing entries black.
struct Palette {
    std::array<RGBQUAD, 256> entries{};
    int size = 0;
};

bool read_palette(const ByteReader& r, const BmpInfo& info, Palette& palette) {
    if (info.depth > 8) return true;
    palette.size = info.colours_used != 0 ? static_cast<int>(info.colours_used) : 1 << info.depth;
    const std::uint64_t at = kFileHeader + info.header_size;
    const std::uint64_t bytes = 4ull * static_cast<std::uint64_t>(palette.size);
    if (!r.has(at, bytes) || at + bytes > info.pixel_offset) return false;
    std::memcpy(palette.entries.data(), r.data() + at, bytes);
    return true;
}

bool is_kit_table(const Palette& p, int depth) {
    for (int n = 0; n < p.size; ++n) {
        const RGBQUAD& e = p.entries[static_cast<std::size_t>(n)];
        const std::uint8_t g = common::grey_value(depth, n, common::kGrey8Step17);
        if (e.rgbBlue != g || e.rgbGreen != g || e.rgbRed != g) return false;
    }
    return true;
}

bool is_grey_palette(const Palette& p) {
    for (int n = 0; n < p.size; ++n) {
        const RGBQUAD& e = p.entries[static_cast<std::size_t>(n)];
        if (e.rgbBlue != e.rgbGreen || e.rgbGreen != e.rgbRed) return false;
    }
    return true;
}

// Index value of a file row (1, 4 or 8 bits).
int index_at(int depth, const std::uint8_t* row, int x) { return common::read_pixel(depth, row, 0, x, 0); }

// Copies the rows as they are (kit table or no table); the file's palette,
// if any, was the kit's own, so it is kept exactly.
void copy_rows(const ByteReader& r, const BmpInfo& info, BITMAPINFOHEADER* dib, const Palette& palette) {
    const auto stride = static_cast<std::size_t>(common::row_stride(info.depth, info.width));
    const int rows = info.height < 0 ? -info.height : info.height;
    std::uint8_t* out = common::pixel_rows(dib);
    for (int y = 0; y < rows; ++y) {
        const int from = info.height < 0 ? rows - 1 - y : y;
        std::memcpy(out + static_cast<std::size_t>(y) * stride,
                    r.data() + info.pixel_offset + static_cast<std::size_t>(from) * stride, stride);
    }
    if (palette.size > 0) std::memcpy(dib + 1, palette.entries.data(), 4u * static_cast<unsigned>(palette.size));
}

// Applies a palette that is not the kit's: grey palettes give kit grey
// values of the same depth, colour ones 24-bit pixels.
void apply_palette(const ByteReader& r, const BmpInfo& info, BITMAPINFOHEADER* dib, const Palette& palette,
                   bool colour) {
    const int depth = static_cast<int>(info.depth);
    const auto in_stride = static_cast<std::size_t>(common::row_stride(depth, info.width));
    const int out_depth = colour ? 24 : depth;
    const auto out_stride = static_cast<std::size_t>(common::row_stride(out_depth, info.width));
    const int rows = info.height < 0 ? -info.height : info.height;
    std::uint8_t* out = common::pixel_rows(dib);
    for (int y = 0; y < rows; ++y) {
        const int from = info.height < 0 ? rows - 1 - y : y;
        const std::uint8_t* in = r.data() + info.pixel_offset + static_cast<std::size_t>(from) * in_stride;
        std::uint8_t* row = out + static_cast<std::size_t>(y) * out_stride;
        for (int x = 0; x < info.width; ++x) {
            const RGBQUAD& e = palette.entries[static_cast<std::size_t>(index_at(depth, in, x))];
            if (colour) {
                row[3 * static_cast<std::size_t>(x)] = e.rgbBlue;
                row[3 * static_cast<std::size_t>(x) + 1] = e.rgbGreen;
                row[3 * static_cast<std::size_t>(x) + 2] = e.rgbRed;
            } else {
                const int g = e.rgbBlue;
                const int v = depth == 1 ? (g >= 128 ? 1 : 0) : depth == 4 ? (g + 8) / 17 : g;
                common::write_pixel(depth, row, 0, x, 0, v);
            }
        }
    }
}

}  // namespace

LoadedImage parse_bmp(const std::uint8_t* data, std::size_t size, int fallback_dpi) {
    if (data == nullptr) return fail("no data");
    const ByteReader r(data, size);
    BmpInfo info;
    if (std::string why = read_info(r, info); !why.empty()) return fail(why);
    if (std::string why = check_info(info); !why.empty()) return fail(why);
    const int depth = static_cast<int>(info.depth);
    const std::int64_t rows = info.height < 0 ? -static_cast<std::int64_t>(info.height) : info.height;
    if (!common::dib_block_bytes(depth, info.width, rows))
        return fail("image of " + std::to_string(info.width) + " x " + std::to_string(rows) + " is too large");
    if (info.pixel_offset < kFileHeader + info.header_size) return fail("pixel data offset points into the headers");
    Palette palette;
    if (!read_palette(r, info, palette)) return fail("colour table runs past the pixel data or the file");
    const auto pixel_bytes = static_cast<std::uint64_t>(common::row_stride(depth, info.width) * rows);
    if (!r.has(info.pixel_offset, pixel_bytes))
        return fail("truncated: " + std::to_string(pixel_bytes) + " bytes of pixels expected at offset " +
                    std::to_string(info.pixel_offset) + ", file has " + std::to_string(size) + " bytes");

    const bool keep = depth > 8 || is_kit_table(palette, depth);
    const bool colour = !keep && !is_grey_palette(palette);
    Resolution res{info.x_ppm, info.y_ppm};
    if (res.x_ppm <= 0 || res.y_ppm <= 0) res = fallback_resolution(fallback_dpi);
    DibPtr dib(common::new_dib(info.width, static_cast<int>(rows), colour ? 24 : depth, res.x_ppm, res.y_ppm));
    if (!dib) return fail("out of memory for " + std::to_string(info.width) + " x " + std::to_string(rows));
    if (keep) copy_rows(r, info, dib.get(), palette);
    else apply_palette(r, info, dib.get(), palette, colour);
    return {std::move(dib), {}};
}

}  // namespace imageio
