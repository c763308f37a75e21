// Records a resolution in encoded PNG and JPEG files, which OpenCV writes
// without one.
#pragma once

#include <cstdint>
#include <vector>

#include "resolution.h"

namespace imageio {

// Inserts a pHYs chunk (metre unit) after IHDR; false when the bytes are
// not a PNG stream with an IHDR chunk first.
bool stamp_png_resolution(std::vector<std::uint8_t>& png, const Resolution& resolution);

// Sets the JFIF density to dots per inch; false when there is no JFIF
// segment first.
bool stamp_jpeg_resolution(std::vector<std::uint8_t>& jpeg, const Resolution& resolution);

}  // namespace imageio
