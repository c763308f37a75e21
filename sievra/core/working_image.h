// The working image: a private copy of a packed DIB with three bytes per
// pixel, the form in which the pattern strip, the cut-outs and the hole
// templates are examined. Its pixels are read as the kit's raster of bytes
// (samples()); the record and its block stay on the C heap, so that a
// failed allocation is a null image and a copy that writes every pixel
// needs no zero fill.
#pragma once

#include <cstdint>
#include <memory>

#include "common/raster.h"
#include "scantk_types.h"

namespace sievra {

struct WorkingImage {
    BITMAPINFOHEADER header;          // biHeight made positive
    std::uint8_t colour_table[1024];  // 8, 64 or 1024 bytes used by depth
    std::uint8_t* pixels;             // width x height x 3 bytes, (x + y*width)*3, rows in storage order
    std::uint8_t max_level;           // 1, 15 or 255

    int width() const { return header.biWidth; }
    int height() const { return header.biHeight; }
    // The pixels as height rows of 3 x width bytes, row 0 the bottom line as
    // in the DIB (the block is at most 2^31 - 1 bytes, so a row's length fits).
    common::RasterView<std::uint8_t> samples() const {
        return {pixels, height(), 3 * width(), 0, common::RowOrder::bottom_first};
    }

    // Integer mean of the pixel's three bytes; 0 outside the image.
    int read(int x, int y) const {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
        const std::uint8_t* p = pixels + (static_cast<std::int64_t>(y) * width() + x) * 3;
        return (p[0] + p[1] + p[2]) / 3;
    }
    // Stores a grey level clamped to [0, max_level] in all three bytes.
    void write_grey(int x, int y, int value);
    // Stores red, green, blue (their mean for palette depths).
    void write_colour(int x, int y, int red, int green, int blue);
};

// The depth's max_level: 1 for 1-bit, 15 for 4-bit, 255 otherwise.
std::uint8_t max_level_of(int bit_count);

// A zero-filled image with the grey colour table of the depth, or nullptr
// for a size below 1, an overflowing size or no memory.
WorkingImage* new_working_image(int width, int height, int bit_count, int resolution);

// A copy of a packed DIB of depth 1, 4, 8, 24 or 32 (grey levels by index
// for palette depths, blue-green-red for the others), or nullptr.
WorkingImage* make_working_image(const BITMAPINFOHEADER* dib);

// The box x0..x1, y0..y1 (inclusive) of `source` as a new image of the same
// depth and resolution; positions outside the source read 0. nullptr for
// an empty box or no memory.
WorkingImage* cut_out(const WorkingImage& source, int x0, int x1, int y0, int y1);

void free_working_image(WorkingImage* image);

struct WorkingImageDeleter {
    void operator()(WorkingImage* image) const { free_working_image(image); }
};
// A working image owned by a scope.
using WorkingImagePtr = std::unique_ptr<WorkingImage, WorkingImageDeleter>;

}  // namespace sievra
