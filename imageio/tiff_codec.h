// TIFF encoding of packed DIBs and what a file's directories say of its
// pages (decoding is declared in raster.h).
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

// What the image directories of a TIFF file say, no strip read: its
// pages as decode_tiff counts them (0 when libtiff cannot open it), and
// the size of page `page` (from 1; 0 x 0 when there is no such page or
// its directory gives none) and whether it decodes grey.
struct TiffHeader {
    int pages = 0;
    std::uint32_t width = 0, height = 0;
    bool grey = false;
};
TiffHeader tiff_header_memory(const std::uint8_t* data, std::size_t size, int page);
TiffHeader tiff_header_file(const std::string& path, int page);

}  // namespace imageio
