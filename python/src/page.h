// A page for the libraries: a packed DIB made from a numpy array, an image
// file or the bytes of one, with its resolution.
#pragma once

#include <string>

#include <pybind11/numpy.h>

#include "imageio/image_file.h"

namespace scantk_py {

struct Page {
    imageio::DibPtr dib;
    int width() const { return dib->biWidth; }
    int height() const { return dib->biHeight; }
    int depth() const { return dib->biBitCount; }
    int dpi() const;  // from biYPelsPerMeter, rounded
};

// A grey (H x W) or colour (H x W x 3, or x 4 with the alpha dropped)
// uint8 array, rows top first, colours in BGR order unless `rgb`.
Page page_from_array(const pybind11::array& pixels, int dpi, bool rgb);

// An image file (BMP, PNG, JPEG, TIFF). The file's resolution is used
// when it records one, else `dpi`; with neither, a ValueError asks for dpi.
Page page_from_file(const std::string& path, int dpi);
Page page_from_bytes(const pybind11::bytes& data, int dpi);

// The page as an H x W (grey) or H x W x 3 (BGR) uint8 array, rows top first.
pybind11::array_t<std::uint8_t> page_pixels(const Page& page);

}  // namespace scantk_py
