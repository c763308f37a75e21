// DECODE_ReadText on small pages made from the input. Header bytes:
//   0: bits 0-2 depth (1, 4, 8, 24, 32, 8, 16, 0); bit 3 perforation-like
//      dots on a card grey instead of raw pixel bytes; bit 4 the back side;
//      bit 5 a top-down page (negative height)
//   1: width (0 to 255); 2: height (0 to 127)
//   3: resolution (7874, 11811, 3937, 0, huge, negative)
//   4: text capacity (0 to 255, or 256 for the top values)
//   then the region: four bytes each choosing a coordinate (0 to 255 from
//   the next byte, or a negative, huge or extreme value); then the pixels.
// The text buffer holds exactly `capacity` bytes and the box list exactly
// PERFOCR_MAX_BOXES entries, so that any write past either is seen; the
// result must be a known code, or a count whose text is terminated inside
// the buffer and whose box list is ended by the end marker.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz_page.h"
#include "perfocr.h"

namespace {

constexpr int kDepths[] = {1, 4, 8, 24, 32, 8, 16, 0};
constexpr std::int32_t kResolutions[] = {7874, 11811, 3937, 0, 0x7fffffff, -11811, 11811, 7874};

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
};

std::int32_t coordinate(Reader& in) {
    const std::uint8_t selector = in.byte();
    switch (selector & 7) {
        case 0: return -static_cast<std::int32_t>(in.byte());
        case 1: return std::numeric_limits<std::int32_t>::max();
        case 2: return std::numeric_limits<std::int32_t>::min();
        case 3: return std::numeric_limits<std::int32_t>::max() - in.byte();
        default: return in.byte();
    }
}

using fuzz_page::stride_of;
using fuzz_page::table_of;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const int depth = kDepths[data[0] & 7];
    const bool dots = (data[0] & 8) != 0;
    const std::int32_t side = (data[0] >> 4) & 1;
    const bool top_down = (data[0] & 32) != 0;
    const int width = data[1];
    const int height = data[2] & 127;
    const std::int32_t resolution = kResolutions[data[3] & 7];
    const std::int32_t capacity = data[4] >= 250 ? 256 : data[4];
    Reader in{data + 5, size - 5};
    const std::int32_t rx = coordinate(in), ry = coordinate(in), rw = coordinate(in), rh = coordinate(in);
    const std::uint8_t* pixels = data + 5 + in.at;
    const std::size_t pixel_bytes = in.at < in.size ? in.size - in.at : 0;

    const std::size_t stride = stride_of(depth, width);
    fuzz_page::PageBlock page =
        fuzz_page::new_page(depth, width, height, top_down ? -height : height, resolution, resolution);
    const std::size_t table = page.table;
    const std::size_t rows = page.rows_bytes;
    std::vector<std::uint8_t>& block = page.block;
    std::uint8_t* out = block.data() + 40 + table;
    if (!dots || depth < 8 || depth > 32 || depth == 16) {
        for (std::size_t i = 0; i < rows && pixel_bytes > 0; ++i) out[i] = pixels[i % pixel_bytes];
    } else {
        // Card grey with dark dots on a 4-pixel grid, a bit of the pixel
        // bytes per grid point.
        const int bpp = depth / 8;
        std::memset(out, 215, rows);
        std::size_t bit = 0;
        for (int gy = 1; gy + 1 < height; gy += 4)
            for (int gx = 1; gx + 1 < width; gx += 4, ++bit) {
                if (pixel_bytes == 0 || ((pixels[(bit / 8) % pixel_bytes] >> (bit % 8)) & 1) == 0) continue;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2 * bpp; ++dx)
                        out[static_cast<std::size_t>(gy + dy) * stride + static_cast<std::size_t>(gx) * bpp + dx] = 20;
            }
    }

    std::vector<char> text(static_cast<std::size_t>(capacity));
    std::vector<PerfocrCharBox> boxes(PERFOCR_MAX_BOXES);
    std::memset(boxes.data(), 0x5a, boxes.size() * sizeof(PerfocrCharBox));
    PerfocrReadOptions options{};
    std::memcpy(options.bytes, "MNS\x01\x01", 5);
    const std::int32_t result = DECODE_ReadText(reinterpret_cast<const BITMAPINFOHEADER*>(block.data()), rx, ry, rw, rh,
                                                side, &options, capacity, text.data(), boxes.data());
    if (result < 0) {
        if (result < PERFOCR_E_INTERNAL) std::abort();
        if (capacity < 2 && result != PERFOCR_E_ARGUMENT) std::abort();
        return 0;
    }
    if (capacity < 2) std::abort();
    if (std::memchr(text.data(), 0, text.size()) == nullptr) std::abort();
    bool ended = false;
    for (const PerfocrCharBox& box : boxes)
        if (box.code == PERFOCR_END_OF_BOXES) {
            ended = true;
            break;
        }
    if (!ended) std::abort();
    if (result > PERFOCR_MAX_BOXES) std::abort();
    return 0;
}
