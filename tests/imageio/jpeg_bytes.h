// Builds JPEG files in memory for the loader tests with libjpeg: grey,
// CMYK or YCCK samples, with or without the Adobe marker, a JFIF density
// and an Exif Orientation tag.
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace jpeg_bytes {

struct Options {
    J_COLOR_SPACE samples = JCS_GRAYSCALE;  // JCS_GRAYSCALE, JCS_RGB or JCS_CMYK
    J_COLOR_SPACE stored = JCS_UNKNOWN;     // the file's colour space; JCS_UNKNOWN = libjpeg's default
    bool adobe_marker = true;               // for CMYK and YCCK files
    int orientation = 0;                    // Exif Orientation written, 0 = no Exif segment
    int x_dpi = 0, y_dpi = 0;               // JFIF density, 0 = no unit
};

// An Exif block holding IFD0 with one Orientation tag, little-endian.
inline std::vector<std::uint8_t> exif_orientation(int orientation) {
    return {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42,
            0,    8,    0,   0,   0,  // TIFF header, IFD0 at 8
            1,    0,                  // one entry
            0x12, 0x01, 3,   0,   1, 0, 0,   0,   static_cast<std::uint8_t>(orientation),
            0,    0,    0,        // Orientation SHORT
            0,    0,    0,   0};  // no next IFD
}

inline std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& samples, int width, int height,
                                        const Options& o) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = o.samples == JCS_GRAYSCALE ? 1 : o.samples == JCS_CMYK ? 4 : 3;
    c.in_color_space = o.samples;
    jpeg_set_defaults(&c);
    if (o.stored != JCS_UNKNOWN) jpeg_set_colorspace(&c, o.stored);
    c.write_Adobe_marker = o.adobe_marker && c.input_components == 4;
    if (o.x_dpi > 0) {
        c.density_unit = 1;
        c.X_density = static_cast<UINT16>(o.x_dpi);
        c.Y_density = static_cast<UINT16>(o.y_dpi);
    }
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    if (o.orientation > 0) {
        const auto exif = exif_orientation(o.orientation);
        jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(c.input_components);
    while (c.next_scanline < c.image_height) {
        auto* row = const_cast<JSAMPLE*>(samples.data() + stride * c.next_scanline);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

}  // namespace jpeg_bytes
