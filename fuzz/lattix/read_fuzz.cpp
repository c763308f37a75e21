// ReadPDF417DriverLicense on small pages made from the input: a header of
// six bytes chooses the depth (4, 8, 24 or an unsupported one), the size
// (1 to 255 by 1 to 127), the resolution, what biSizeImage claims and
// whether the rest of the input paints raw pixels or vertical bars (run
// widths from the bytes, rows shifted a little), so that the locator finds
// strokes and the decoding stages run on arbitrary bar patterns. The call
// must stay inside the page block, and on failure leave text and
// textLength as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_page.h"
#include "lattix.h"

namespace {

constexpr int kDepths[] = {8, 4, 24, 8, 1, 32, 16, 8};
constexpr std::int32_t kResolutions[] = {3937, 7874, 11811, 0, 2000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    const int depth = kDepths[data[0] & 7];
    const bool bars = (data[0] & 8) != 0;
    const int width = 1 + data[1];
    const int height = 1 + (data[2] & 127);
    const std::int32_t resolution = kResolutions[data[3] % 5];
    const int size_claim = data[4] & 3;  // 0: 0, 1: exact, 2: one byte short, 3: large
    const std::uint8_t shift = data[5];
    const std::uint8_t* rest = data + 6;
    const std::size_t rest_size = size - 6;

    // The page block exactly, so that any read past it is caught.
    fuzz_page::PageBlock page = fuzz_page::new_page(depth, width, height, height, resolution, resolution);
    const int bits = fuzz_page::layout_bits(depth);
    const std::size_t stride = fuzz_page::stride_of(depth, width);
    const std::size_t rows_bytes = page.rows_bytes;
    BITMAPINFOHEADER* header = page.header();
    header->biSizeImage = size_claim == 0   ? 0
                          : size_claim == 1 ? static_cast<std::uint32_t>(rows_bytes)
                          : size_claim == 2 ? static_cast<std::uint32_t>(rows_bytes - 1)
                                            : 0x7fffffffu;
    std::uint8_t* pixels = page.pixels();
    if (!bars) {
        for (std::size_t i = 0; i < rows_bytes && rest_size > 0; ++i) pixels[i] = rest[i % rest_size];
    } else {
        // One row of bars from the run widths, then every row shifted by
        // 0 or 1 pixel; bytes are the grey of the pixel (8-bit layout only
        // reads as such; other depths just get the bytes).
        std::vector<std::uint8_t> line(static_cast<std::size_t>(width), 255);
        int x = 0;
        bool dark = true;
        for (std::size_t i = 0; i < rest_size && x < width; ++i) {
            const int run = 1 + rest[i] % 12;
            for (int k = 0; k < run && x < width; ++k) line[static_cast<std::size_t>(x++)] = dark ? 20 : 235;
            dark = !dark;
        }
        const std::size_t bpp = bits >= 8 ? static_cast<std::size_t>(bits / 8) : 1;
        for (int y = 0; y < height; ++y) {
            const int offset = (shift >> (y % 8)) & 1;
            for (int c = 0; c < width; ++c) {
                const std::uint8_t v = line[static_cast<std::size_t>((c + offset) % width)];
                if (bits >= 8) {
                    for (std::size_t b = 0; b < bpp; ++b)
                        pixels[static_cast<std::size_t>(y) * stride + c * bpp + b] = v;
                } else if (bits == 4) {
                    std::uint8_t& byte = pixels[static_cast<std::size_t>(y) * stride + c / 2];
                    byte = static_cast<std::uint8_t>(c % 2 == 0 ? (byte & 0x0F) | ((v >> 4) << 4)
                                                                : (byte & 0xF0) | (v >> 4));
                }
            }
        }
    }

    char text[2700];
    std::memset(text, 0x5a, sizeof text);
    short length = -7;
    short corrected = -7;
    const int status = ReadPDF417DriverLicense(header, text, &length, &corrected);
    if (status == 0) {
        if (length < 0 || length > 2700) std::abort();
    } else {
        if (status > 0 || length != -7) std::abort();
        for (char c : text)
            if (c != 0x5a) std::abort();
    }
    return 0;
}
