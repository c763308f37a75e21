// JPEG files through libjpeg, read from memory. libjpeg reports a
// truncated file or a header that promises more than the data holds as a
// warning and fills the rest with grey; here any warning is damage.
#include <csetjmp>
#include <cstdio>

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
    ~Decompressor() { jpeg_destroy_decompress(&info); }
};

// Runs libjpeg under its setjmp: nothing that needs destroying lives in
// this frame, since a longjmp out of libjpeg would skip it.
DecodeRun read_jpeg(Decompressor& d, const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels,
                    Raster& raster) {
    if (setjmp(d.err.jump)) return DecodeRun::damaged;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.info, TRUE);
    const bool grey = d.info.num_components == 1;
    if (!within_size_limits(d.info.image_width, d.info.image_height, grey ? 1 : 3, max_pixels))
        return DecodeRun::too_large;
    d.info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_start_decompress(&d.info);
    raster.width = static_cast<int>(d.info.output_width);
    raster.height = static_cast<int>(d.info.output_height);
    raster.channels = d.info.output_components;
    const std::size_t stride = static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.channels);
    raster.samples.resize(stride * static_cast<std::size_t>(raster.height));
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = raster.samples.data() + stride * d.info.output_scanline;
        jpeg_read_scanlines(&d.info, &row, 1);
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
                                               d.info.num_components == 1 ? 1 : 3, max_pixels))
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
