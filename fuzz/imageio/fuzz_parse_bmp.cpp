// Any bytes as a BMP file: the parser either refuses them with a message or
// gives a packed DIB whose every pixel can be read and converted.
#include <cstdlib>

#include "common/dib.h"
#include "imageio/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const imageio::LoadedImage image = imageio::parse_bmp(data, size, 200);
    if (!image) {
        if (image.error.empty()) std::abort();
        return 0;
    }
    const BITMAPINFOHEADER* dib = image.dib.get();
    const auto stride = static_cast<std::size_t>(common::row_stride(dib->biBitCount, dib->biWidth));
    unsigned sum = 0;
    for (int y = 0; y < dib->biHeight; ++y)
        for (int x = 0; x < dib->biWidth; ++x)
            sum += static_cast<unsigned>(common::read_pixel(dib->biBitCount, common::pixel_rows(dib), stride, x, y));
    imageio::DibPtr grey(common::convert_to_grey8(dib));
    if (!grey) std::abort();  // a parsed image is always convertible
    return static_cast<int>(sum & 0);
}
