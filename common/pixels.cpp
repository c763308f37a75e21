/*
 * Reads and writes single pixels in packed rows, finding a row at y * stride bytes from the start.
 * Neither function checks coordinates, so callers must keep x and y inside the image.
 */
#include "common/dib.h"

namespace common {

int read_pixel(int depth, const std::uint8_t* rows, std::size_t stride, int x, int y) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(y) * stride;
    const auto ux = static_cast<std::size_t>(x);
    switch (depth) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
        case 1: return (row[ux / 8] >> (7 - ux % 8)) & 1;
        case 4: return ux % 2 == 0 ? row[ux / 2] >> 4 : row[ux / 2] & 0x0F;
        case 8: return row[ux];
        // Truncated mean of three bytes: 10, 20 and 31 give 20.
        case 24: return (row[3 * ux] + row[3 * ux + 1] + row[3 * ux + 2]) / 3;
        case 32: return (row[4 * ux] + row[4 * ux + 1] + row[4 * ux + 2]) / 3;
        default: return 0;
    }
}

void write_pixel(int depth, std::uint8_t* rows, std::size_t stride, int x, int y, int value) {
    std::uint8_t* row = rows + static_cast<std::size_t>(y) * stride;
    const auto ux = static_cast<std::size_t>(x);
    switch (depth) {
        case 1: {
            const auto bit = static_cast<std::uint8_t>(0x80u >> (ux % 8));
            row[ux / 8] = static_cast<std::uint8_t>(value != 0 ? row[ux / 8] | bit : row[ux / 8] & ~bit);
            break;
        }
        case 4: {
            std::uint8_t& b = row[ux / 2];
            // The neighbour's nibble is kept: writing 0x12 at even x turns 0xAB into 0x2B.
            b = ux % 2 == 0 ? static_cast<std::uint8_t>((b & 0x0F) | ((value & 0x0F) << 4))
                            : static_cast<std::uint8_t>((b & 0xF0) | (value & 0x0F));
            break;
        }
        case 8: row[ux] = static_cast<std::uint8_t>(value); break;
        // Depths 24 and 32 can be read, but writing them changes nothing.
        default: break;
    }
}

}  // namespace common
