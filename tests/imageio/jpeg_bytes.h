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

// An Exif block holding IFD0 with an Orientation tag and, when dpi > 0,
// XResolution and YResolution in inches; little-endian.
inline std::vector<std::uint8_t> exif_orientation(int orientation, int dpi = 0) {
    std::vector<std::uint8_t> b = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto put16 = [&](unsigned v) { b.push_back(v & 0xFF), b.push_back(v >> 8 & 0xFF); };
    const auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    const unsigned entries = dpi > 0 ? 4 : 1;
    const std::uint32_t rationals = 8 + 2 + 12 * entries + 4;  // after IFD0, from the TIFF header
    put16(entries);
    put16(0x0112), put16(3), put32(1), put16(static_cast<unsigned>(orientation)), put16(0);
    if (dpi > 0) {
        put16(282), put16(5), put32(1), put32(rationals);
        put16(283), put16(5), put32(1), put32(rationals + 8);
        put16(296), put16(3), put32(1), put16(2), put16(0);  // inches
    }
    put32(0);  // no next IFD
    if (dpi > 0)
        for (int i = 0; i < 2; ++i) put32(static_cast<std::uint32_t>(dpi)), put32(1);
    return b;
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
