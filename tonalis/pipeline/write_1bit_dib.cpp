#include <cstring>

#include "pipeline/dib_io.h"

namespace tonalis {

bool write_1bit_dib(const cv::Mat& decision, std::int32_t pels_per_metre, void* block,
                    std::size_t block_bytes) {
    if (block == nullptr || decision.empty() || decision.type() != CV_8UC1) return false;
    const int width = decision.cols;
    const int height = decision.rows;
    const std::size_t stride = bilevel_stride(width);
    const std::size_t rows_bytes = stride * static_cast<std::size_t>(height);
    if (block_bytes < kBilevelPixelOffset || block_bytes - kBilevelPixelOffset < rows_bytes) {
        return false;
    }

    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = 0;
    header.biSizeImage = static_cast<std::uint32_t>(rows_bytes);
    header.biXPelsPerMeter = pels_per_metre;
    header.biYPelsPerMeter = pels_per_metre;
    auto* out = static_cast<std::uint8_t*>(block);
    std::memcpy(out, &header, sizeof header);
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    std::memcpy(out + sizeof header, table, sizeof table);

    std::uint8_t* rows = out + kBilevelPixelOffset;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* r = decision.ptr<std::uint8_t>(y);
        std::uint8_t* line = rows + static_cast<std::size_t>(y) * stride;
        std::memset(line, 0, stride);
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            unsigned byte = 0;
            for (int bit = 0; bit < 8; ++bit) byte |= unsigned{r[x + bit] == 255} << (7 - bit);
            line[x >> 3] = static_cast<std::uint8_t>(byte);
        }
        // The last byte: remaining pixels in the high bits, the rest 0.
        for (; x < width; ++x) {
            if (r[x] == 255) line[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
        }
    }
    return true;
}

}  // namespace tonalis
