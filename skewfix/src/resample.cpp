#include "resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skewfix {
namespace {

// Positions in 16.16 fixed point; weights in 8 bits.
constexpr int kShift = 16;
constexpr double kOne = 1 << kShift;

inline std::uint8_t blend(const GreyView& in, int ix, int iy, int ix1, int iy1, int fx, int fy) {
    const std::uint8_t* r0 = in.rows + static_cast<std::size_t>(iy) * in.stride;
    const std::uint8_t* r1 = in.rows + static_cast<std::size_t>(iy1) * in.stride;
    const int bottom = r0[ix] * (256 - fx) + r0[ix1] * fx;
    const int top = r1[ix] * (256 - fx) + r1[ix1] * fx;
    return static_cast<std::uint8_t>((bottom * (256 - fy) + top * fy + (1 << 15)) >> 16);
}

// One sample with the position clamped to the image (nearest border pixel).
std::uint8_t sample_clamped(const GreyView& in, std::int64_t sx, std::int64_t sy) {
    const std::int64_t max_x = static_cast<std::int64_t>(in.width - 1) << kShift;
    const std::int64_t max_y = static_cast<std::int64_t>(in.height - 1) << kShift;
    sx = std::clamp<std::int64_t>(sx, 0, max_x);
    sy = std::clamp<std::int64_t>(sy, 0, max_y);
    const int ix = static_cast<int>(sx >> kShift), iy = static_cast<int>(sy >> kShift);
    const int fx = static_cast<int>((sx >> (kShift - 8)) & 0xFF), fy = static_cast<int>((sy >> (kShift - 8)) & 0xFF);
    return blend(in, ix, iy, std::min(ix + 1, in.width - 1), std::min(iy + 1, in.height - 1), fx, fy);
}

}  // namespace

void resample(const GreyView& input, const SampleFrame& frame, std::uint8_t* out, int width, int height,
              std::size_t out_stride) {
    const std::int64_t step_x = std::llround(frame.u1x * kOne);
    const std::int64_t step_y = std::llround(frame.u1y * kOne);
    // Inside this box both neighbours of a sample exist.
    const std::int64_t inner_x = static_cast<std::int64_t>(input.width - 1) << kShift;
    const std::int64_t inner_y = static_cast<std::int64_t>(input.height - 1) << kShift;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* dst = out + static_cast<std::size_t>(y) * out_stride;
        std::memset(dst + width, 0, out_stride - static_cast<std::size_t>(width));
        std::int64_t sx = std::llround((frame.ox + y * frame.u2x) * kOne);
        std::int64_t sy = std::llround((frame.oy + y * frame.u2y) * kOne);
        for (int x = 0; x < width; ++x, sx += step_x, sy += step_y) {
            if (sx >= 0 && sy >= 0 && sx < inner_x && sy < inner_y) {
                const int ix = static_cast<int>(sx >> kShift), iy = static_cast<int>(sy >> kShift);
                dst[x] = blend(input, ix, iy, ix + 1, iy + 1, static_cast<int>((sx >> (kShift - 8)) & 0xFF),
                               static_cast<int>((sy >> (kShift - 8)) & 0xFF));
            } else {
                dst[x] = sample_clamped(input, sx, sy);
            }
        }
    }
}

}  // namespace skewfix
