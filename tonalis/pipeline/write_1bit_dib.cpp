#include <cstring>

#include "pipeline/dib_io.h"

namespace tonalis {

BitRows write_1bit_header(const InputLayout& layout, std::int32_t pels_per_metre, void* block) {
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = layout.width;
    header.biHeight = layout.height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = 0;
    header.biSizeImage = static_cast<std::uint32_t>(layout.output_rows);
    header.biXPelsPerMeter = pels_per_metre;
    header.biYPelsPerMeter = pels_per_metre;
    auto* out = static_cast<std::uint8_t*>(block);
    std::memcpy(out, &header, sizeof header);
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    std::memcpy(out + sizeof header, table, sizeof table);
    return BitRows{out + kBilevelPixelOffset, bilevel_stride(layout.width)};
}

}  // namespace tonalis
