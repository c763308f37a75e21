// A page for the libraries: a packed DIB made from a numpy array, an image
// file or the bytes of one, with its resolution and the notes of what
// loading it did.
#pragma once

#include <string>
#include <vector>

#include <pybind11/numpy.h>

#include "imageio/image_file.h"

namespace scantk_py {

// The resolution a page is read at when neither the caller nor the file
// gives one (a note says so).
constexpr int kDefaultDpi = 300;
// Below this recorded resolution a note says that it may be wrong (no
// scanner scans identity documents that coarsely; a 72 dpi stamp is a
// program's default).
constexpr int kLowRecordedDpi = 100;

struct Page {
    imageio::DibPtr dib;
    // What loading did that the caller may want to know: the resolution
    // assumed, the page turned upright, one page of several read.
    std::vector<std::string> notes;
    int width() const { return dib->biWidth; }
    int height() const { return dib->biHeight; }
    int depth() const { return dib->biBitCount; }
    int dpi() const;  // from biYPelsPerMeter, rounded
};

// How a page is made from a file: `dpi` (0 = not given) is the page's
// resolution whatever the file records; `page` counts from 1; `upright`
// applies the file's recorded orientation.
struct FileRequest {
    int dpi = 0;
    int page = 1;
    bool upright = true;
};

// A grey (H x W) or colour (H x W x 3, or x 4 with the alpha dropped)
// uint8 array, rows top first, colours in BGR order unless `rgb`, at
// `dpi` (0 = not given: kDefaultDpi, with a note).
Page page_from_array(const pybind11::array& pixels, int dpi, bool rgb);

// An image file (BMP, PNG, JPEG, TIFF, WebP, GIF) or its bytes. The
// resolution is the request's, else the file's, else kDefaultDpi with a
// note. A path that cannot be opened raises OSError (FileNotFoundError,
// IsADirectoryError, PermissionError, ...); a file that cannot be read as
// an image raises ValueError.
Page page_from_file(const std::string& path, const FileRequest& request);
Page page_from_bytes(const pybind11::bytes& data, const FileRequest& request);

// The page as an H x W (grey) or H x W x 3 (BGR) uint8 array, rows top first.
pybind11::array_t<std::uint8_t> page_pixels(const Page& page);

}  // namespace scantk_py
