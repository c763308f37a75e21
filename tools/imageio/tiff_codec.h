// TIFF encoding of packed DIBs (decoding is declared in raster.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resolution.h"
#include "scantk_types.h"

namespace imageio {

// A TIFF of the page: 1-bit pages as bilevel Group 4, grey 8-bit and
// colour 24-bit with LZW; "" on success, else the error.
std::string encode_tiff(const BITMAPINFOHEADER* dib, const Resolution& res, std::vector<std::uint8_t>& bytes);

}  // namespace imageio
