// Resolutions: dpi to pixels per metre, and the resolution recorded in PNG,
// JPEG and TIFF files (read from the file bytes, every offset checked).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace imageio {

struct Resolution {
    int x_ppm = 0;  // pixels per metre
    int y_ppm = 0;
};

// A resolution in pixels per metre, or nothing when either value is not
// a plausible one.
std::optional<Resolution> from_ppm(double x, double y);
// The same from values in a TIFF resolution unit: 2 = inch, 3 =
// centimetre; nothing for any other unit (no absolute size).
std::optional<Resolution> resolution_in_unit(double x, double y, std::uint32_t unit);

// Pixels per metre for dpi (300 -> 11811); 0 dpi means 300.
int dpi_to_ppm(int dpi);

// The fallback resolution a loader uses when the file has none.
Resolution fallback_resolution(int fallback_dpi);

// pHYs chunk with the metre unit.
std::optional<Resolution> png_resolution(const std::uint8_t* data, std::size_t size);
// JFIF density (dpi or dots per cm), else the Exif resolution tags.
std::optional<Resolution> jpeg_resolution(const std::uint8_t* data, std::size_t size);
// XResolution / YResolution with ResolutionUnit (inch by default, or cm) of
// the first image directory.
std::optional<Resolution> tiff_resolution(const std::uint8_t* data, std::size_t size);

}  // namespace imageio
