// Any bytes as a PNG, JPEG, TIFF or WebP header: the resolution and Exif
// readers never read outside the bytes they are given.
#include "exif.h"
#include "resolution.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imageio::png_resolution(data, size);
    imageio::jpeg_resolution(data, size);
    imageio::tiff_resolution(data, size);
    for (const auto& exif :
         {imageio::jpeg_exif(data, size), imageio::png_exif(data, size), imageio::webp_exif(data, size)})
        imageio::first_directory_tags(exif.data, exif.size);
    return 0;
}
