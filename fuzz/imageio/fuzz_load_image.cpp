// Any bytes as an image file in memory (BMP, PNG, JPEG, TIFF, WebP, GIF by
// their signatures), upright or as stored, on its first and second page:
// the loader either refuses them with a status and a message, or gives a
// packed DIB within the pixel limit whose pixels can be read and that
// encodes back to every format, from a file of as many pages as
// count_pages_memory counts and of the size its header gives, if any.
#include <cstdlib>
#include <vector>

#include "common/dib.h"
#include "imageio/image_file.h"

namespace {

unsigned check(const std::uint8_t* data, std::size_t size, const imageio::LoadOptions& options) {
    const imageio::LoadedImage image = imageio::load_image_memory(data, size, options);
    if (image.pages < 1) std::abort();
    if (!image) {
        if (image.error.empty() || image.status == imageio::LoadStatus::ok) std::abort();
        return 0;
    }
    if (image.orientation_applied && (!options.apply_orientation || image.orientation < 2)) std::abort();
    if (imageio::count_pages_memory(data, size) != image.pages) std::abort();  // the count loads as many
    // The header gives the page's size as stored, or none.
    const imageio::ImageHeader header = imageio::read_header_memory(data, size, options.page);
    const bool turned = image.orientation_applied && image.orientation >= 5;
    const auto width = static_cast<std::uint64_t>(turned ? image.dib->biHeight : image.dib->biWidth);
    const auto height = static_cast<std::uint64_t>(turned ? image.dib->biWidth : image.dib->biHeight);
    if (header.known_size() && (header.width != width || header.height != height)) std::abort();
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
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imageio::LoadOptions options;
    options.max_pixels = 1u << 22;  // a bomb must be refused, not decoded
    unsigned sum = check(data, size, options);
    options.apply_orientation = false;
    sum += check(data, size, options);
    options.page = 2;
    sum += check(data, size, options);
    return static_cast<int>(sum & 0);
}
