// WebP files through libwebp, read from memory. Lossy and lossless still
// pictures are read; alpha is dropped as for PNG. An animation is refused
// rather than read on its first frame, since a page is one picture.
#include <webp/decode.h>

#include "raster.h"

namespace imageio {

Decoded decode_webp(const std::uint8_t* data, std::size_t size, std::uint64_t max_pixels) {
    WebPBitstreamFeatures features;
    const VP8StatusCode header = WebPGetFeatures(data, size, &features);
    if (header == VP8_STATUS_NOT_ENOUGH_DATA)
        return decode_failure(LoadStatus::damaged, "damaged WebP data: the file ends inside its header (truncated)");
    if (header != VP8_STATUS_OK) return decode_failure(LoadStatus::damaged, "damaged WebP data: unreadable header");
    if (features.has_animation)
        return decode_failure(LoadStatus::unsupported, "an animated WebP image is not supported");
    if (features.width <= 0 || features.height <= 0)
        return decode_failure(LoadStatus::damaged, "the header gives no pixels");
    const auto width = static_cast<std::uint64_t>(features.width);
    const auto height = static_cast<std::uint64_t>(features.height);
    if (auto refused = refuse_size(width, height, 3, max_pixels)) return std::move(*refused);
    Decoded out;
    Raster& raster = out.raster;
    try {
        raster.reshape(features.width, features.height, 3);
    } catch (const std::bad_alloc&) {
        return decode_failure(LoadStatus::no_memory, "out of memory for the pixels");
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    if (stride > static_cast<std::size_t>(INT32_MAX))
        return decode_failure(LoadStatus::too_many_pixels, "the image rows are too wide");
    if (WebPDecodeBGRInto(data, size, raster.samples.cells.data(), raster.samples.cells.size(),
                          static_cast<int>(stride)) == nullptr)
        return decode_failure(LoadStatus::damaged, "damaged WebP data: the pixels cannot be decoded");
    return out;
}

}  // namespace imageio
