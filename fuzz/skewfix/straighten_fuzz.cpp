// skewfix_straighten on small grey pages made from the input. Header bytes:
//   0: bit 0 a turned card (light rectangle on a dark backdrop, angle from
//      byte 3) instead of raw pixel bytes; bits 1-2 the bit count passed
//      (8, 8, 1, 24); bit 3 a null parameter block; bit 4 negative height
//   1: width (0 to 255); 2: height (0 to 255)
//   3: turn, (value - 128) / 8 degrees; 4: resolution codes
// The rows hold exactly what width and height describe. A returned image
// must have the input's size, every row inside the buffer, finite angles
// and the caller's reserved bytes untouched.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "skewfix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const bool card = (data[0] & 1) != 0;
    static constexpr std::int32_t kBitCounts[] = {8, 8, 1, 24};
    const std::int32_t bit_count = kBitCounts[(data[0] >> 1) & 3];
    const bool null_params = (data[0] & 8) != 0;
    const bool negative = (data[0] & 16) != 0;
    const int width = data[1];
    const int height = data[2];
    const double angle = (data[3] - 128) / 8.0 * M_PI / 180.0;
    const std::uint8_t* rest = data + 5;
    const std::size_t rest_size = size - 5;

    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height) + (height == 0 || width == 0 ? 1 : 0), 0);
    if (!card) {
        for (std::size_t i = 0; i < rows.size() && rest_size > 0; ++i) rows[i] = rest[i % rest_size];
    } else {
        const double cx = width / 2.0 + (rest_size > 0 ? rest[0] % 9 - 4 : 0);
        const double cy = height / 2.0 + (rest_size > 1 ? rest[1] % 9 - 4 : 0);
        const double half_w = width * 0.35, half_h = height * 0.3;
        const double c = std::cos(angle), s = std::sin(angle);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double u = (x - cx) * c + (y - cy) * s;
                const double v = -(x - cx) * s + (y - cy) * c;
                const bool inside = std::fabs(u) <= half_w && std::fabs(v) <= half_h;
                const std::uint8_t noise =
                    rest_size > 2 ? rest[2 + (static_cast<std::size_t>(y) * width + x) % (rest_size - 2)] & 7 : 0;
                rows[static_cast<std::size_t>(y) * stride + x] = static_cast<std::uint8_t>((inside ? 215 : 40) + noise);
            }
    }

    std::vector<std::uint8_t> work(512, 0);
    SkewParams params;
    std::memset(&params, 0xA5, sizeof params);
    params.zero = 0;
    params.tag[0] = '2';
    params.tag[1] = 'F';
    params.work = work.data();
    params.x_resolution_code = (data[4] & 1) != 0 ? SKEWFIX_RESOLUTION_200DPI : SKEWFIX_RESOLUTION_300DPI;
    params.y_resolution_code = (data[4] & 2) != 0 ? SKEWFIX_RESOLUTION_200DPI : data[4];
    params.origin_selector = 0;
    params.bit_count = bit_count;
    SkewParams before;
    std::memcpy(&before, &params, sizeof params);

    std::uint8_t* image =
        skewfix_straighten(rows.data(), width, negative ? -height : height, 0, null_params ? nullptr : &params);
    const bool acceptable = !null_params && !negative && width >= 1 && height >= 1 && bit_count == 8;
    if (image == nullptr) {
        if (acceptable) std::abort();  // small pages always fit in memory
        return 0;
    }
    if (!acceptable) std::abort();
    if (params.width != width || params.height != height) std::abort();
    if (!std::isfinite(params.angle1) || !std::isfinite(params.angle2) || params.origin_selector != 0) std::abort();
    // Only the "out" fields change.
    if (std::memcmp(params.reserved_6, before.reserved_6, sizeof params.reserved_6) != 0 ||
        std::memcmp(params.reserved_36, before.reserved_36, sizeof params.reserved_36) != 0 ||
        std::memcmp(params.reserved_68, before.reserved_68, sizeof params.reserved_68) != 0 ||
        std::memcmp(params.reserved_88, before.reserved_88, sizeof params.reserved_88) != 0 ||
        std::memcmp(params.reserved_108, before.reserved_108, sizeof params.reserved_108) != 0 ||
        params.bit_count != before.bit_count || params.x_resolution_code != before.x_resolution_code) {
        std::abort();
    }
    const volatile std::uint8_t* out = image;
    unsigned sum = 0;
    for (std::size_t i = 0; i < stride * static_cast<std::size_t>(height); ++i) sum += out[i];
    (void)sum;
    skewfix_release(image);
    return 0;
}
