// DOvuridi on small pages made from the input: a header of five bytes
// chooses the depth (8 most often, else 1, 4, 16, 24, 32 or 0), the width
// (0 to 255, or nine times that; odd widths included), the height (0 to 63,
// or nine times that, or negative), what
// biSizeImage claims (0, exact, one row or one byte short, a single byte,
// or far more than the rows) and the resolution; the rest of the input is
// the pixel rows. The block holds the header, the 256-entry table and only
// the pixel bytes the call may read: biSizeImage of them, or every row the
// width and height describe when biSizeImage claims more. On success the answer must
// be a 1-bit page of the input's size whose rows all lie inside the block
// (which is released with free()); on failure *output is untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tonalis.h"

namespace {

constexpr std::uint16_t kDepths[] = {8, 8, 8, 8, 1, 4, 24, 32, 16, 0, 8, 8, 8, 8, 8, 8};
constexpr std::int32_t kResolutions[] = {7874, 11811, 0, -5};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const std::uint16_t depth = kDepths[data[0] & 15];
    const std::int32_t width = data[1] * ((data[0] & 0x10) != 0 ? 9 : 1);
    const bool negative_height = (data[2] & 0x80) != 0;
    const std::int32_t rows = (data[2] & 63) * ((data[0] & 0x20) != 0 ? 9 : 1);
    const int size_claim = data[3] % 6;
    const std::int32_t resolution = kResolutions[data[4] & 3];
    const std::uint8_t* rest = data + 5;
    const std::size_t rest_size = size - 5;

    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    const std::size_t rows_bytes = stride * static_cast<std::size_t>(rows);
    std::uint32_t claim = 0;
    switch (size_claim) {
        case 0: claim = 0; break;
        case 1: claim = static_cast<std::uint32_t>(rows_bytes); break;
        case 2: claim = static_cast<std::uint32_t>(rows_bytes > stride ? rows_bytes - stride : 1); break;
        case 3: claim = static_cast<std::uint32_t>(rows_bytes > 1 ? rows_bytes - 1 : 1); break;
        case 4: claim = 1; break;
        default: claim = 0xfffffff0u; break;
    }
    const std::size_t readable = claim < rows_bytes ? claim : rows_bytes;
    std::vector<std::uint8_t> block(40 + 1024 + readable, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    header->biSize = 40;
    header->biWidth = width;
    header->biHeight = negative_height ? -rows : rows;
    header->biPlanes = 1;
    header->biBitCount = depth;
    header->biXPelsPerMeter = resolution;
    header->biYPelsPerMeter = resolution;
    header->biSizeImage = claim;
    for (std::size_t i = 0; i < 1024; ++i) block[40 + i] = static_cast<std::uint8_t>(i / 4);
    std::uint8_t* pixels = block.data() + 1064;
    for (std::size_t i = 0; i < readable && rest_size > 0; ++i) pixels[i] = rest[i % rest_size];

    BITMAPINFOHEADER* const untouched = reinterpret_cast<BITMAPINFOHEADER*>(&block);
    BITMAPINFOHEADER* output = untouched;
    const int status = DOvuridi(header, static_cast<int>(data[0]), -1.5, &output);
    const bool acceptable = depth == 8 && width >= 1 && rows >= 1 && !negative_height && claim != 0;
    if (status != 0) {
        if (status != TONALIS_BAD_IMAGE && status != TONALIS_PROCESSING_FAILED) std::abort();
        if (output != untouched) std::abort();
        if (acceptable && status == TONALIS_BAD_IMAGE) std::abort();
        return 0;
    }
    if (!acceptable) std::abort();
    if (output == nullptr) return 0;  // no memory for the answer
    if (output->biBitCount != 1 || output->biWidth != width || output->biHeight != rows ||
        output->biXPelsPerMeter != resolution || output->biYPelsPerMeter != resolution) {
        std::abort();
    }
    // Every 1-bit row must lie inside the block: read them all.
    const std::size_t bilevel_stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const auto* bits = reinterpret_cast<const std::uint8_t*>(output) + 48;
    unsigned sum = 0;
    for (std::size_t i = 0; i < bilevel_stride * static_cast<std::size_t>(rows); ++i) sum += bits[i];
    // And the slack beyond the input's pixel bytes is there and zero.
    const std::size_t read = readable;
    const auto* tail = reinterpret_cast<const std::uint8_t*>(output);
    if (read + 7000 > 48 + bilevel_stride * static_cast<std::size_t>(rows) && tail[read + 7000 - 1] != 0) std::abort();
    if (sum == 0xffffffffu) std::abort();
    std::free(output);
    return 0;
}
