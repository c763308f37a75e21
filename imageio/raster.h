// A decoded picture before it becomes a packed DIB: the kit's raster of
// 8-bit samples, one (grey) or three (blue, green, red) per pixel side by
// side, rows top-first as stored (the loader turns them upright by the
// recorded orientation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/raster.h"
#include "imageio/image_file.h"
#include "resolution.h"

namespace imageio {

struct Raster {
    common::Raster<std::uint8_t> samples;  // height rows of width x channels samples, top-first
    int channels = 0;                      // 1 or 3
    std::optional<Resolution> resolution;  // as the file records it

    int width() const { return channels > 0 ? samples.width / channels : 0; }
    int height() const { return samples.height; }
    // Makes the samples width x height pixels of `channels_per_pixel`
    // samples, each `fill`, for sizes within_size_limits let through. Throws
    // std::bad_alloc when there is no memory, and also, before allocating,
    // for a row of more than 2^31 - 1 samples, which the raster cannot index
    // (nor could such a page become a packed DIB): the decoders report both
    // as no memory, as such a page was reported before.
    void reshape(int width, int height, int channels_per_pixel, std::uint8_t fill = 0) {
        if (static_cast<std::int64_t>(width) * channels_per_pixel > std::numeric_limits<std::int32_t>::max())
            throw std::bad_alloc();
        channels = channels_per_pixel;
        samples = common::Raster<std::uint8_t>(height, width * channels_per_pixel, fill, common::RowOrder::top_first);
    }
};

// What a decoder gives: a raster, or the failure.
struct Decoded {
    Raster raster;
    LoadStatus status = LoadStatus::ok;
    std::string error;
    int pages = 1;        // pages in the file (several only in a TIFF)
    int orientation = 0;  // the orientation recorded with the page (1-8), 0 for none; not yet applied
};

Decoded decode_png(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels);
Decoded decode_jpeg(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels);
// `page` counts from 1.
Decoded decode_tiff(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels, int page);
Decoded decode_webp(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels);
Decoded decode_gif(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels);

// The failure for a picture of width x height over the limit, or nothing;
// also refuses sizes that do not fit the samples buffer.
std::optional<Decoded> refuse_size(std::uint64_t width, std::uint64_t height, int channels, std::uint64_t max_pixels);

// Whether refuse_size lets the picture through. It builds no text, so the
// decoders may ask it between setjmp and the end of their library calls,
// where no object that needs destroying may live.
bool within_size_limits(std::uint64_t width, std::uint64_t height, int channels, std::uint64_t max_pixels);

// How a decoder's run under its library's setjmp ended; the caller words
// the failure once the run is over.
enum class DecodeRun { read, damaged, too_large, unsupported };

Decoded decode_failure(LoadStatus status, std::string error);

}  // namespace imageio
