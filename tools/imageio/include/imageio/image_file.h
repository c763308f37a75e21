// Reading and writing page images for the tools and tests: BMP files of
// 1, 4, 8, 24 and 32 bits, and PNG, JPEG and TIFF through OpenCV, all as
// packed DIBs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/dib.h"

namespace imageio {

using common::DibPtr;

struct LoadedImage {
    DibPtr dib;          // null on failure
    std::string error;   // why it failed, empty on success
    explicit operator bool() const { return dib != nullptr; }
};

// Parses a BMP file held in memory (bottom-up or top-down rows, any of the
// five depths, uncompressed); the result is always a bottom-up packed DIB
// with the kit's layout (full colour table). A palette that is not the
// kit's grey ramp is applied: grey palettes give grey values of the same
// depth, colour palettes a 24-bit image. The resolution is the file's, or
// `fallback_dpi` (0 = 300 dpi) when the file gives none. Every size and
// offset is checked against `size` before anything is read.
LoadedImage parse_bmp(const std::uint8_t* data, std::size_t size, int fallback_dpi = 0);

// Loads a BMP, PNG, JPEG or TIFF file. The resolution comes from the file
// where it has one, else `fallback_dpi` (0 = 300 dpi). Colour files become
// 24-bit, grey files 8-bit (1-bit BMP stays 1-bit, 4-bit stays 4-bit).
LoadedImage load_image(const std::string& path, int fallback_dpi = 0);

// Writes a packed DIB as BMP (by write_bmp_file) or, for a .png/.tif/.jpg
// path, through OpenCV. Returns an empty string on success, else the error.
std::string save_image(const std::string& path, const BITMAPINFOHEADER* dib);

}  // namespace imageio
