// TIFF encoding of packed DIBs and the count of a file's pages (decoding
// is declared in raster.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resolution.h"
#include "scantk_types.h"

namespace imageio {

// A TIFF of the page: 1-bit pages as bilevel Group 4, grey 8-bit and
// colour 24-bit with LZW; "" on success, else the error.
std::string encode_tiff(const BITMAPINFOHEADER* dib, const Resolution& res, std::vector<std::uint8_t>& bytes);

// The image directories of a TIFF file held in memory (its pages, as
// decode_tiff counts them), or 0 when libtiff cannot open it.
int tiff_page_count(const std::uint8_t* data, std::size_t size);

}  // namespace imageio
