// PNG files through libpng, read from memory. Warnings (a bad CRC in an
// ancillary chunk, extra data) count as damage like errors: a page is
// either read whole or refused.
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "raster.h"

namespace imageio {
namespace {

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    std::string problem;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    if (n > src->size - src->at) {
        src->problem = "the file ends before the image data does (truncated)";
        png_error(png, "truncated");
    }
    std::memcpy(out, src->data + src->at, n);
    src->at += n;
}

void on_error(png_structp png, png_const_charp message) {
    auto* src = static_cast<Source*>(png_get_error_ptr(png));
    if (src->problem.empty()) src->problem = std::string("damaged PNG data: ") + message;
    png_longjmp(png, 1);
}

void on_warning(png_structp png, png_const_charp message) {
    auto* src = static_cast<Source*>(png_get_error_ptr(png));
    if (src->problem.empty()) src->problem = std::string("damaged PNG data: ") + message;
    png_longjmp(png, 1);
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;  // kept out of the frame that a longjmp leaves
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Runs libpng under its setjmp. Everything between setjmp and the end
// lives in objects created before the jump point, and nothing in this
// frame needs destroying, so a longjmp out of libpng skips and leaks
// nothing; the caller words the failure.
DecodeRun read_png(PngReader& r, Source& src, std::uint64_t max_pixels, Raster& raster) {
    if (setjmp(png_jmpbuf(r.png))) return DecodeRun::damaged;
    png_set_read_fn(r.png, &src, read_bytes);
    png_set_crc_action(r.png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(r.png, r.info);
    const png_uint_32 width = png_get_image_width(r.png, r.info);
    const png_uint_32 height = png_get_image_height(r.png, r.info);
    const int colour = png_get_color_type(r.png, r.info);
    const bool grey = (colour & PNG_COLOR_MASK_COLOR) == 0;
    if (!within_size_limits(width, height, grey ? 1 : 3, max_pixels)) return DecodeRun::too_large;
    if (png_get_bit_depth(r.png, r.info) == 16) png_set_strip_16(r.png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (grey) png_set_expand_gray_1_2_4_to_8(r.png);
    png_set_strip_alpha(r.png);  // also the alpha a palette's transparency would add
    png_set_bgr(r.png);
    png_read_update_info(r.png, r.info);
    raster.channels = png_get_channels(r.png, r.info);
    if (raster.channels != 1 && raster.channels != 3) return DecodeRun::unsupported;
    raster.reshape(static_cast<int>(width), static_cast<int>(height), raster.channels);
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(raster.channels);
    r.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) r.rows[y] = raster.samples.cells.data() + stride * y;
    png_read_image(r.png, r.rows.data());
    png_read_end(r.png, nullptr);
    png_uint_32 x_ppu = 0, y_ppu = 0;
    int unit = 0;
    if (png_get_pHYs(r.png, r.info, &x_ppu, &y_ppu, &unit) && unit == PNG_RESOLUTION_METER && x_ppu > 0 && y_ppu > 0 &&
        x_ppu < 1000000 && y_ppu < 1000000)
        raster.resolution = Resolution{static_cast<int>(x_ppu), static_cast<int>(y_ppu)};
    return DecodeRun::read;
}

}  // namespace

Decoded decode_png(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels) {
    Source src{data, size, 0, {}};
    PngReader r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, on_error, on_warning);
    if (r.png != nullptr) r.info = png_create_info_struct(r.png);
    if (r.png == nullptr || r.info == nullptr) return decode_failure(LoadStatus::no_memory, "out of memory");
    Decoded out;
    try {
        switch (read_png(r, src, max_pixels, out.raster)) {
            case DecodeRun::read: break;
            case DecodeRun::too_large: {
                const bool grey = (png_get_color_type(r.png, r.info) & PNG_COLOR_MASK_COLOR) == 0;
                if (auto refused = refuse_size(png_get_image_width(r.png, r.info), png_get_image_height(r.png, r.info),
                                               grey ? 1 : 3, max_pixels))
                    return std::move(*refused);
                return decode_failure(LoadStatus::too_many_pixels, "the image is too large");
            }
            case DecodeRun::unsupported:
                return decode_failure(LoadStatus::unsupported,
                                      "unsupported PNG layout of " + std::to_string(out.raster.channels) + " channels");
            case DecodeRun::damaged:
                return decode_failure(LoadStatus::damaged, src.problem.empty() ? "damaged PNG data" : src.problem);
        }
    } catch (const std::bad_alloc&) {
        return decode_failure(LoadStatus::no_memory, "out of memory for the pixels");
    }
    return out;
}

}  // namespace imageio
