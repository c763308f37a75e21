// The tags the loader takes from a TIFF structure's first image directory
// (a TIFF file, or the Exif block of a JPEG, PNG or WebP file), and where
// that Exif block lies in each of those files. Every offset is checked
// against the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "resolution.h"

namespace imageio {

struct DirectoryTags {
    std::optional<Resolution> resolution;  // XResolution, YResolution in inches (default) or cm
    int orientation = 0;                   // Orientation 1-8, 0 when absent or out of range
};

// The first image directory of TIFF-structured bytes ("II*\0" or "MM\0*").
DirectoryTags first_directory_tags(const std::uint8_t* data, std::size_t size);

struct ByteSpan {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// The TIFF structure of a JPEG's APP1 "Exif" segment (before the image
// data), a PNG's eXIf chunk (before IDAT) or a WebP's EXIF chunk; empty
// when the file has none.
ByteSpan jpeg_exif(const std::uint8_t* data, std::size_t size);
ByteSpan png_exif(const std::uint8_t* data, std::size_t size);
ByteSpan webp_exif(const std::uint8_t* data, std::size_t size);

}  // namespace imageio
