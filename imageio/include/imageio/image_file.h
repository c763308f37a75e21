// scantk image files: BMP, PNG, JPEG, TIFF, WebP and GIF pages read into
// packed DIBs (the page format of the scantk libraries) with their
// resolution, and packed DIBs written back to files.
//
// Link with -lscantk_imageio (pkg-config scantk-imageio, or the CMake
// target scantk::imageio). Calls share no state and may run concurrently.
//
// Reading is strict: a truncated or damaged file is an error, never a page
// with grey or missing rows, and a file whose pixel count exceeds the
// caller's limit is refused from its header, before any pixel is
// allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scantk_heap.h"
#include "scantk_types.h"

namespace imageio {

// A packed DIB owned by a scope. Blocks handed out here come from calloc()
// and are released with free(); this is the kit's one owner of a DIB, the
// same type as the libraries' own.
using DibPtr = scantk_heap::Block<BITMAPINFOHEADER>;

// About 200 megapixels: an A4 page at 1200 dpi (140 Mpx) passes; a
// decompression bomb claiming 30000 x 30000 pixels does not.
constexpr std::uint64_t kDefaultMaxPixels = 200'000'000;

enum class LoadStatus {
    ok = 0,
    cannot_read = 1,      // the file could not be opened or read
    empty = 2,            // no bytes
    unknown_format = 3,   // not BMP, PNG, JPEG, TIFF, WebP or GIF
    damaged = 4,          // truncated or corrupt data, or a header that lies
    too_many_pixels = 5,  // more pixels than LoadOptions::max_pixels
    unsupported = 6,      // a valid file of a kind not read (e.g. compressed BMP)
    no_memory = 7,
    no_such_page = 8,  // LoadOptions::page beyond the pages of the file
};

struct LoadOptions {
    int fallback_dpi = 0;                          // resolution for files without one; 0 = 300 dpi
    std::uint64_t max_pixels = kDefaultMaxPixels;  // width x height above this is refused
    // The page to read, counting from 1. Only a TIFF file holds several
    // (one per image directory, reduced-resolution copies such as
    // thumbnails left out); LoadedImage::pages tells how many.
    int page = 1;
    // Turn the page upright by the orientation its file records (the Exif
    // Orientation tag of a JPEG, PNG or WebP file, the TIFF Orientation
    // tag), as viewers show it; false gives the pixels in stored order.
    bool apply_orientation = true;
};

struct LoadedImage {
    DibPtr dib;         // null on failure
    std::string error;  // why it failed in words (no file name), empty on success
    LoadStatus status = LoadStatus::ok;
    int system_error = 0;              // for cannot_read: the errno of the failed open or read (EISDIR for a folder)
    bool resolution_recorded = false;  // the file gave a resolution (else the fallback was used)
    int pages = 1;                     // pages in the file; also set when the page asked for is missing
    int orientation = 0;               // the orientation the file records, 1-8 (1 = upright), 0 for none
    // The page was turned or mirrored by that orientation (2-8 and
    // LoadOptions::apply_orientation), so it differs from the stored pixels.
    bool orientation_applied = false;
    explicit operator bool() const { return dib != nullptr; }
};

// Colour pages become 24-bit, grey pages 8-bit (WebP is always colour;
// CMYK and YCCK JPEG files become colour pages); alpha is dropped (a GIF's
// transparent pixels are white); an animated WebP or GIF is refused as
// unsupported. A 1- or 4-bit BMP keeps its depth. Rows are bottom-up with
// a full grey colour table for 1, 4 and 8 bits; the resolution is in
// biXPelsPerMeter and biYPelsPerMeter (exchanged with the rows and
// columns when the orientation turns the page a quarter). Turning a page
// holds a second copy of its decoded samples for a moment.
SCANTK_EXPORT LoadedImage load_image(const std::string& path, const LoadOptions& options);
SCANTK_EXPORT LoadedImage load_image(const std::string& path, int fallback_dpi = 0);
// The same from a file held in memory.
SCANTK_EXPORT LoadedImage load_image_memory(const std::uint8_t* data, std::size_t size, const LoadOptions& options);

// The pages of an image file, without decoding any: the image
// directories of a TIFF file but its reduced-resolution copies
// (thumbnails), 1 for every other format read here, 0 when
// the file cannot be read or is no image file read here. Page N of it
// loads with LoadOptions::page = N.
SCANTK_EXPORT int count_pages(const std::string& path);
SCANTK_EXPORT int count_pages_memory(const std::uint8_t* data, std::size_t size);

// What an image file's header says before any pixel is decoded, so that
// a caller can refuse a page over a limit, or wait for the memory it
// needs, before the loader allocates it.
struct ImageHeader {
    std::string format;                   // as format_of_bytes gives it; "" when no format read here
    std::uint64_t width = 0, height = 0;  // of the page as stored; 0 when the header gives no size
    int channels = 3;                     // 1 for a page the loader makes grey, 3 for colour
    int pages = 0;                        // as count_pages counts them

    bool known_size() const { return width > 0 && height > 0; }
    std::uint64_t pixels() const { return width * height; }
};

// The header of page `page` (from 1) of a file, reading only the bytes of
// its header (for TIFF its image directories); a file that cannot be
// opened gives an empty format. A BMP palette page counts as colour (it
// may become one). A header cut short or lying gives no size rather than
// a wrong one; the loader then reports what is wrong with the file.
SCANTK_EXPORT ImageHeader read_header(const std::string& path, int page = 1);
// The same of a file held in memory (all of it, or its first bytes).
SCANTK_EXPORT ImageHeader read_header_memory(const std::uint8_t* data, std::size_t size, int page = 1);

// The format of an image file from its first bytes ("bmp", "png", "jpeg",
// "tiff", "webp", "gif"; 12 bytes are enough), or "" when the bytes begin
// no format read here.
SCANTK_EXPORT std::string format_of_bytes(const std::uint8_t* data, std::size_t size);

// Parses a BMP file held in memory (bottom-up or top-down rows, any of the
// five depths, uncompressed); the result is always a bottom-up packed DIB
// with the kit's layout (full colour table). A palette that is not the
// kit's grey ramp is applied: grey palettes give grey values of the same
// depth, colour palettes a 24-bit image. The resolution is the file's, or
// `fallback_dpi` (0 = 300 dpi) when the file gives none. Every size and
// offset is checked against `size` before anything is read.
SCANTK_EXPORT LoadedImage parse_bmp(const std::uint8_t* data, std::size_t size, int fallback_dpi = 0);

// The file format a path names by its extension ("bmp", "png", "jpeg",
// "tiff"), or "" for any other extension; "" extension means BMP.
SCANTK_EXPORT std::string format_of_path(const std::string& path);
// True for formats that lose detail (JPEG).
SCANTK_EXPORT bool is_lossy_format(const std::string& format);

// Encodes a packed DIB of 1, 4, 8, 24 or 32 bits as "bmp", "png", "jpeg"
// or "tiff" with its resolution recorded; 1-bit pages stay 1-bit in BMP,
// PNG and TIFF. Returns "" on success, else the error in words.
SCANTK_EXPORT std::string encode_image(const BITMAPINFOHEADER* dib, const std::string& format,
                                       std::vector<std::uint8_t>& out);
// Writes a packed DIB to a file in the format of its extension (BMP when
// it has none). Returns "" on success, else the error.
SCANTK_EXPORT std::string save_image(const std::string& path, const BITMAPINFOHEADER* dib);

// A copy of the page at another resolution (dots per inch across and
// down), smoothed when shrinking, interpolated when enlarging; 1- and
// 4-bit pages become 8-bit grey. Null when the depth is not supported, a
// resolution is below 1 or the result would exceed `max_pixels`.
SCANTK_EXPORT DibPtr resample(const BITMAPINFOHEADER* dib, int x_dpi, int y_dpi,
                              std::uint64_t max_pixels = kDefaultMaxPixels);

// Dots per inch of a pixels-per-metre value, rounded (11811 -> 300).
SCANTK_EXPORT int ppm_to_dpi(int ppm);

}  // namespace imageio
