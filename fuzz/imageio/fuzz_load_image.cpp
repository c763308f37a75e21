// Any bytes as an image file in memory (BMP, PNG, JPEG, TIFF by their
// signatures): the loader either refuses them with a status and a message,
// or gives a packed DIB within the pixel limit whose pixels can be read and
// that encodes back to every format.
#include <cstdlib>
#include <vector>

#include "common/dib.h"
#include "imageio/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imageio::LoadOptions options;
    options.max_pixels = 1u << 22;  // a bomb must be refused, not decoded
    const imageio::LoadedImage image = imageio::load_image_memory(data, size, options);
    if (!image) {
        if (image.error.empty() || image.status == imageio::LoadStatus::ok) std::abort();
        return 0;
    }
    const BITMAPINFOHEADER* dib = image.dib.get();
    if (static_cast<std::uint64_t>(dib->biWidth) * static_cast<std::uint64_t>(dib->biHeight) > options.max_pixels)
        std::abort();
    const auto stride = static_cast<std::size_t>(common::row_stride(dib->biBitCount, dib->biWidth));
    unsigned sum = 0;
    for (int y = 0; y < dib->biHeight; ++y)
        sum += static_cast<unsigned>(common::read_pixel(dib->biBitCount, common::pixel_rows(dib), stride, 0, y));
    std::vector<std::uint8_t> bytes;
    for (const char* format : {"bmp", "png", "tiff"})
        if (!imageio::encode_image(dib, format, bytes).empty()) std::abort();
    return static_cast<int>(sum & 0);
}
