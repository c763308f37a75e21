// Builds BMP files in memory for the loader tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bmp_bytes {

// Stores the low 16 bits, lowest byte first as BMP files have them. The vector must already reach
// past at + 1, since nothing here grows it.
inline void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Lowest byte first as well: 7874 is 0x1EC2 and is stored as C2 1E 00 00.
inline void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Field offsets in the file (14-byte file header, then the info header).
enum Field : std::size_t {
    kPixelOffset = 10,
    kHeaderSize = 14,
    kWidth = 18,
    kHeight = 22,
    kPlanes = 26,
    kDepth = 28,
    kCompression = 30,
    kSizeImage = 34,
    kXPpm = 38,
    kYPpm = 42,
    kColoursUsed = 46,
};

// An uncompressed BMP: `palette` holds BGRA quads (4 bytes each), `rows` the
// stored rows (already padded), in the file's order.
inline std::vector<std::uint8_t> make(int width, int height, int depth, const std::vector<std::uint8_t>& palette,
                                      const std::vector<std::uint8_t>& rows, int ppm = 7874) {
    // The two headers take 14 + 40 = 54 bytes and the palette follows at once, so a 256-entry
    // palette puts the pixels at 54 + 1024 = 1078.
    const std::size_t offset = 54 + palette.size();
    std::vector<std::uint8_t> b(offset + rows.size(), 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, kPixelOffset, static_cast<std::uint32_t>(offset));
    put32(b, kHeaderSize, 40);
    put32(b, kWidth, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored top line first. The cast keeps its two's complement
    // bits, so -2 is written as 0xFFFFFFFE.
    put32(b, kHeight, static_cast<std::uint32_t>(height));
    put16(b, kPlanes, 1);
    put16(b, kDepth, static_cast<std::uint32_t>(depth));
    put32(b, kSizeImage, static_cast<std::uint32_t>(rows.size()));
    put32(b, kXPpm, static_cast<std::uint32_t>(ppm));
    put32(b, kYPpm, static_cast<std::uint32_t>(ppm));
    put32(b, kColoursUsed, static_cast<std::uint32_t>(palette.size() / 4));
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    if (!palette.empty()) std::memcpy(b.data() + 54, palette.data(), palette.size());
    if (!rows.empty()) std::memcpy(b.data() + offset, rows.data(), rows.size());
    return b;
}

// The steps must stay within a byte: 256 entries by 1 or 16 entries by 17 both end at 255, and
// larger products wrap.
inline std::vector<std::uint8_t> grey_palette(int entries, int step) {
    std::vector<std::uint8_t> p;
    for (int n = 0; n < entries; ++n) {
        const auto v = static_cast<std::uint8_t>(n * step);
        p.insert(p.end(), {v, v, v, 0});
    }
    return p;
}

}  // namespace bmp_bytes
