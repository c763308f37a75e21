#include "resolution_stamp.h"

#include <cstring>

#include "common/resolution.h"
#include "png_chunk.h"

namespace imageio {

bool stamp_png_resolution(std::vector<std::uint8_t>& png, const Resolution& resolution) {
    // Signature (8) + IHDR chunk (4 length + 4 type + 13 data + 4 CRC).
    constexpr std::size_t kAfterIhdr = 8 + 25;
    if (png.size() < kAfterIhdr || std::memcmp(png.data() + 12, "IHDR", 4) != 0) return false;
    std::uint8_t chunk[21] = {};
    put_be32(chunk, 9);
    std::memcpy(chunk + 4, "pHYs", 4);
    put_be32(chunk + 8, static_cast<std::uint32_t>(resolution.x_ppm));
    put_be32(chunk + 12, static_cast<std::uint32_t>(resolution.y_ppm));
    chunk[16] = 1;  // unit: metre
    seal_png_chunk(chunk);
    png.insert(png.begin() + kAfterIhdr, chunk, chunk + sizeof chunk);
    return true;
}

bool stamp_jpeg_resolution(std::vector<std::uint8_t>& jpeg, const Resolution& resolution) {
    // SOI, then APP0 "JFIF\0" with version, unit and the two densities.
    if (jpeg.size() < 20 || jpeg[0] != 0xFF || jpeg[1] != 0xD8 || jpeg[2] != 0xFF || jpeg[3] != 0xE0 ||
        std::memcmp(jpeg.data() + 6, "JFIF\0", 5) != 0)
        return false;
    const auto dpi = [](int ppm) {
        const int v = common::dots_per_inch(ppm);
        return static_cast<std::uint16_t>(v < 1 ? 1 : v > 65535 ? 65535 : v);
    };
    const std::uint16_t x = dpi(resolution.x_ppm), y = dpi(resolution.y_ppm);
    jpeg[13] = 1;  // dots per inch
    jpeg[14] = static_cast<std::uint8_t>(x >> 8);
    jpeg[15] = static_cast<std::uint8_t>(x);
    jpeg[16] = static_cast<std::uint8_t>(y >> 8);
    jpeg[17] = static_cast<std::uint8_t>(y);
    return true;
}

}  // namespace imageio
