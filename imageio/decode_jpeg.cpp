// JPEG files through libjpeg, read from memory. libjpeg reports a
// truncated file or a header that promises more than the data holds as a
// warning and fills the rest with grey; here any warning is damage.
// CMYK and YCCK files (print workflows, some scanner drivers) become
// colour pages: libjpeg gives their ink values and the ink is taken off
// white here.
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "raster.h"

namespace imageio {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void on_message(j_common_ptr info, int level) {
    if (level >= 0) return;  // trace messages
    on_error(info);          // a warning: corrupt or short data
}

struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager err{};
    std::vector<std::uint8_t> ink_row;  // one CMYK row; kept out of the frame that a longjmp leaves
    ~Decompressor() { jpeg_destroy_decompress(&info); }
};

bool is_ink(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Blue, green and red of CMYK samples. Files with an Adobe marker (all
// that Adobe's and libjpeg's writers make) store the inks inverted, 255
// meaning none; others store the ink amount.
void ink_to_bgr(const std::uint8_t* cmyk, std::size_t pixels, bool inverted, std::uint8_t* bgr) {
    for (std::size_t i = 0; i < pixels; ++i, cmyk += 4, bgr += 3) {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int ch = 0; ch < 3; ++ch) {
            const int left = inverted ? cmyk[ch] : 255 - cmyk[ch];  // what the ink leaves of white
            bgr[2 - ch] = static_cast<std::uint8_t>((left * k + 127) / 255);
        }
    }
}

// Runs libjpeg under its setjmp: nothing that needs destroying lives in
// this frame, since a longjmp out of libjpeg would skip it.
DecodeRun read_jpeg(Decompressor& d, const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels,
                    Raster& raster) {
    if (setjmp(d.err.jump)) return DecodeRun::damaged;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.info, TRUE);
    const bool grey = d.info.num_components == 1;
    const bool ink = is_ink(d.info);
    if (!within_size_limits(d.info.image_width, d.info.image_height, grey ? 1 : ink ? 4 : 3, max_pixels))
        return DecodeRun::too_large;
    d.info.out_color_space = grey ? JCS_GRAYSCALE : ink ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&d.info);
    raster.reshape(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height),
                   ink ? 3 : d.info.output_components);
    const auto width = static_cast<std::size_t>(raster.width());
    const std::size_t stride = width * static_cast<std::size_t>(raster.channels);
    if (ink) d.ink_row.resize(width * 4);
    while (d.info.output_scanline < d.info.output_height) {
        std::uint8_t* out = raster.samples.cells.data() + stride * d.info.output_scanline;
        JSAMPROW row = ink ? d.ink_row.data() : out;
        jpeg_read_scanlines(&d.info, &row, 1);
        if (ink) ink_to_bgr(d.ink_row.data(), width, d.info.saw_Adobe_marker, out);
    }
    jpeg_finish_decompress(&d.info);
    return DecodeRun::read;
}

}  // namespace

Decoded decode_jpeg(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels) {
    Decompressor d;
    d.info.err = jpeg_std_error(&d.err.base);
    d.err.base.error_exit = on_error;
    d.err.base.emit_message = on_message;
    Decoded out;
    try {
        switch (read_jpeg(d, data, size, max_pixels, out.raster)) {
            case DecodeRun::read: break;
            case DecodeRun::too_large:
                if (auto refused = refuse_size(d.info.image_width, d.info.image_height,
                                               d.info.num_components == 1 ? 1
                                               : is_ink(d.info)           ? 4
                                                                          : 3,
                                               max_pixels))
                    return std::move(*refused);
                return decode_failure(LoadStatus::too_many_pixels, "the image is too large");
            default: return decode_failure(LoadStatus::damaged, std::string("damaged JPEG data: ") + d.err.message);
        }
    } catch (const std::bad_alloc&) {
        return decode_failure(LoadStatus::no_memory, "out of memory for the pixels");
    }
    return out;
}

}  // namespace imageio
