// The packed-DIB kit: layout, row strides, pixel access, grey conversion
// and BMP files.
//
// A packed DIB is one block: the 40-byte BITMAPINFOHEADER, a colour table
// that is taken as full for the depth, and the pixel rows, bottom-up, each
// padded as row_stride() says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/heap.h"
#include "scantk_types.h"

namespace common {

// Bytes per stored row for a depth and a width; 0 for a width below 1.
std::int64_t row_stride(int depth, std::int64_t width);

// Offset of the first pixel row from the header start (48, 104, 1064 or
// 40), or nothing for a depth other than 1, 4, 8, 24 and 32.
std::optional<std::size_t> pixel_offset(int depth);

// Colour-table bytes of a depth: 8, 64, 1024, or 0.
std::size_t colour_table_bytes(int depth);

// Bytes of the whole block (header, full colour table, rows) of an image,
// or nothing when the depth is not supported, a size is below 1 or the
// total would not fit a 32-bit size field.
std::optional<std::size_t> dib_block_bytes(int depth, std::int64_t width, std::int64_t height);

// The pixel value at column x of stored row y (row 0 = bottom line).
// Depth 1: 0/1, depth 4: 0..15, depth 8: 0..255, depths 24 and 32:
// (B + G + R) / 3. Any other depth reads 0.
int read_pixel(int depth, const std::uint8_t* rows, std::size_t stride, int x, int y);

// Stores a value at depths 1, 4 and 8; other depths are left alone.
void write_pixel(int depth, std::uint8_t* rows, std::size_t stride, int x, int y, int value);

// First pixel row of a packed DIB, or nullptr for an unsupported depth.
const std::uint8_t* pixel_rows(const BITMAPINFOHEADER* dib);
std::uint8_t* pixel_rows(BITMAPINFOHEADER* dib);

// A new packed DIB with the depth's grey colour table and zero pixels, or
// nullptr for an unsupported depth, a size below 1 or no memory. Release it
// with free_dib().
BITMAPINFOHEADER* new_dib(int width, int height, int depth, int x_resolution, int y_resolution);

// Releases a block from this kit; null is accepted.
void free_dib(BITMAPINFOHEADER* dib);

// 8-bit (256 levels) and 4-bit (16 levels) grey copies of a packed DIB of
// any supported depth, or nullptr. The source colour table is ignored.
BITMAPINFOHEADER* convert_to_grey8(const BITMAPINFOHEADER* dib);
BITMAPINFOHEADER* convert_to_grey4(const BITMAPINFOHEADER* dib);

// Writes the packed DIB as a .bmp file; false when nothing could be written.
bool write_bmp_file(const char* path, const BITMAPINFOHEADER* dib);

// A packed DIB owned by a scope. The kit's blocks are global-heap blocks,
// so this is the one block deleter.
using DibDeleter = platform::GlobalBlockDeleter;
using DibPtr = platform::GlobalBlock<BITMAPINFOHEADER>;

}  // namespace common
