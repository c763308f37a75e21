#include "resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skewfix {
namespace {

// Positions in 16.16 fixed point; weights in 8 bits.
constexpr int kShift = 16;
constexpr double kOne = 1 << kShift;

inline std::uint8_t blend(const common::GreyView& in, int ix, int iy, int ix1, int iy1, int fx, int fy) {
    const std::uint8_t* r0 = in.pixels + static_cast<std::size_t>(iy) * in.row_step();
    const std::uint8_t* r1 = in.pixels + static_cast<std::size_t>(iy1) * in.row_step();
    const int bottom = r0[ix] * (256 - fx) + r0[ix1] * fx;
    const int top = r1[ix] * (256 - fx) + r1[ix1] * fx;
    return static_cast<std::uint8_t>((bottom * (256 - fy) + top * fy + (1 << 15)) >> 16);
}

// One sample with the position clamped to the image (nearest border pixel).
std::uint8_t sample_clamped(const common::GreyView& in, std::int64_t sx, std::int64_t sy) {
    const std::int64_t max_x = static_cast<std::int64_t>(in.width - 1) << kShift;
    const std::int64_t max_y = static_cast<std::int64_t>(in.height - 1) << kShift;
    sx = std::clamp<std::int64_t>(sx, 0, max_x);
    sy = std::clamp<std::int64_t>(sy, 0, max_y);
    const int ix = static_cast<int>(sx >> kShift), iy = static_cast<int>(sy >> kShift);
    const int fx = static_cast<int>((sx >> (kShift - 8)) & 0xFF), fy = static_cast<int>((sy >> (kShift - 8)) & 0xFF);
    return blend(in, ix, iy, std::min(ix + 1, in.width - 1), std::min(iy + 1, in.height - 1), fx, fy);
}

// Columns x in [lo, hi) of a row where start + x * step lies in [0, limit).
void inside_span(std::int64_t start, std::int64_t step, std::int64_t limit, int width, int& lo, int& hi) {
    if (step == 0) {
        if (start < 0 || start >= limit) hi = lo;
        return;
    }
    // Solve in floating point, then settle the ends exactly.
    double a = -static_cast<double>(start) / static_cast<double>(step);
    double b = static_cast<double>(limit - start) / static_cast<double>(step);
    if (step < 0) std::swap(a, b);
    int from = static_cast<int>(std::clamp(std::floor(a) - 1, -1.0, static_cast<double>(width)));
    int to = static_cast<int>(std::clamp(std::ceil(b) + 1, -1.0, static_cast<double>(width)));
    auto inside = [&](int x) {
        const std::int64_t v = start + x * step;
        return v >= 0 && v < limit;
    };
    from = std::max(from, 0);
    to = std::min(to, width);
    while (from < to && !inside(from)) ++from;
    while (to > from && !inside(to - 1)) --to;
    lo = std::max(lo, from);
    hi = std::min(hi, to);
    if (hi < lo) hi = lo;
}

}  // namespace

void resample(const common::GreyView& input, const SampleFrame& frame, std::uint8_t* out, int width, int height,
              std::size_t out_stride) {
    const std::int64_t step_x = std::llround(frame.u1x * kOne);
    const std::int64_t step_y = std::llround(frame.u1y * kOne);
    // Inside this box both neighbours of a sample exist.
    const std::int64_t inner_x = static_cast<std::int64_t>(input.width - 1) << kShift;
    const std::int64_t inner_y = static_cast<std::int64_t>(input.height - 1) << kShift;
    const std::size_t stride = input.row_step();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* dst = out + static_cast<std::size_t>(y) * out_stride;
        std::memset(dst + width, 0, out_stride - static_cast<std::size_t>(width));
        const std::int64_t sx0 = std::llround((frame.ox + y * frame.u2x) * kOne);
        const std::int64_t sy0 = std::llround((frame.oy + y * frame.u2y) * kOne);
        int lo = 0, hi = width;
        inside_span(sx0, step_x, inner_x, width, lo, hi);
        inside_span(sy0, step_y, inner_y, width, lo, hi);
        for (int x = 0; x < lo; ++x) dst[x] = sample_clamped(input, sx0 + x * step_x, sy0 + x * step_y);
        // Inside the span every position is below 2^31 in 16.16 (sides are
        // at most 32768), so 32 bits are enough.
        std::int32_t sx = static_cast<std::int32_t>(sx0 + lo * step_x);
        std::int32_t sy = static_cast<std::int32_t>(sy0 + lo * step_y);
        const std::int32_t dx = static_cast<std::int32_t>(step_x), dy = static_cast<std::int32_t>(step_y);
        const std::uint8_t* const base = input.pixels;
        for (int x = lo; x < hi; ++x, sx += dx, sy += dy) {
            const std::uint8_t* p = base + static_cast<std::size_t>(sy >> kShift) * stride + (sx >> kShift);
            const std::int32_t fx = (sx >> (kShift - 8)) & 0xFF;
            const std::int32_t fy = (sy >> (kShift - 8)) & 0xFF;
            // a + (b - a) * f, twice across and once up: three products.
            const std::int32_t bottom = (p[0] << 8) + (p[1] - p[0]) * fx;
            const std::int32_t top = (p[stride] << 8) + (p[stride + 1] - p[stride]) * fx;
            dst[x] = static_cast<std::uint8_t>(((bottom << 8) + (top - bottom) * fy + (1 << 15)) >> 16);
        }
        for (int x = std::max(hi, lo); x < width; ++x)
            dst[x] = sample_clamped(input, sx0 + x * step_x, sy0 + x * step_y);
    }
}

}  // namespace skewfix
