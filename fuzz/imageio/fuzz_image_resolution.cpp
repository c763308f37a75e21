// Any bytes as a PNG, JPEG or TIFF header: the resolution readers never
// read outside the bytes they are given.
#include "resolution.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imageio::png_resolution(data, size);
    imageio::jpeg_resolution(data, size);
    imageio::tiff_resolution(data, size);
    return 0;
}
