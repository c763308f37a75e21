#include "resample_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace lattix_reference {

using lattix::Homography;
using lattix::PagePoint;
using lattix::SampleFrame;

namespace {

// Sample positions are rounded to 1/1024 of a pixel, far finer than the
// reader can tell, so that the weights come from a table and the sums
// are made in integers.
constexpr int kFractionBits = 10;
constexpr int kFractions = 1 << kFractionBits;
constexpr int kWeightBits = 12;
constexpr int kWeightOne = 1 << kWeightBits;

constexpr std::int32_t rounded(double v) {
    return v >= 0 ? static_cast<std::int32_t>(v + 0.5) : -static_cast<std::int32_t>(-v + 0.5);
}

// The four Keys weights of the samples at -1, 0, 1, 2 for every position
// past sample 0 (cubic_weight(t + 1), cubic_weight(t), ... in polynomial
// form), in units of 2^-12, each quadruple summing to exactly one.
struct CubicTable {
    std::int32_t w[kFractions][4] = {};
    constexpr CubicTable() {
        for (int f = 0; f < kFractions; ++f) {
            const double t = static_cast<double>(f) / kFractions, t2 = t * t, t3 = t2 * t;
            const double exact[4] = {-0.5 * t3 + t2 - 0.5 * t, 1.5 * t3 - 2.5 * t2 + 1, -1.5 * t3 + 2 * t2 + 0.5 * t,
                                     0.5 * t3 - 0.5 * t2};
            int sum = 0;
            for (int k = 0; k < 4; ++k) {
                w[f][k] = rounded(exact[k] * kWeightOne);
                sum += w[f][k];
            }
            // The rounding's leftover goes to the nearest sample, the largest weight.
            w[f][t < 0.5 ? 1 : 2] += kWeightOne - sum;
        }
    }
};
constexpr CubicTable kCubic;

inline std::uint8_t clamp_grey(std::int64_t v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<std::uint8_t>(v); }

// A page coordinate in 1/1024 pixel: floor(v * 1024 + 0.5), held well inside
// 32 bits for coordinates far off the page (the offset makes the
// truncation a floor without a call).
inline std::int32_t fixed(double v) {
    constexpr double limit = 1 << 19;
    constexpr double offset = 1 << 30;
    const double clamped = v < -limit ? -limit : v > limit ? limit : v;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(clamped * kFractions + (offset + 0.5)) -
                                     static_cast<std::int64_t>(offset));
}

// Cubic convolution at the page point (X, Y) in 1/1024 pixel, pixel-index
// coordinates.
inline std::uint8_t cubic_at(const common::GreyImage& page, std::int32_t X, std::int32_t Y) {
    const int ix = X >> kFractionBits, iy = Y >> kFractionBits;
    const std::int32_t* wx = kCubic.w[X & (kFractions - 1)];
    const std::int32_t* wy = kCubic.w[Y & (kFractions - 1)];
    const std::size_t w = static_cast<std::size_t>(page.width);
    std::int64_t sum = 0;
    if (ix >= 1 && iy >= 1 && ix + 2 < page.width && iy + 2 < page.height) {
        const std::uint8_t* src = page.pixels + static_cast<std::size_t>(iy - 1) * w + (ix - 1);
        for (int j = 0; j < 4; ++j, src += w)
            sum += std::int64_t{wy[j]} * (wx[0] * src[0] + wx[1] * src[1] + wx[2] * src[2] + wx[3] * src[3]);
    } else {
        // Near the edge: the nearest edge pixel stands in for points off the page.
        const int last_x = page.width - 1, last_y = page.height - 1;
        for (int j = 0; j < 4; ++j) {
            const std::uint8_t* src = page.pixels + static_cast<std::size_t>(std::clamp(iy + j - 1, 0, last_y)) * w;
            std::int32_t line = 0;
            for (int k = 0; k < 4; ++k) line += wx[k] * src[std::clamp(ix + k - 1, 0, last_x)];
            sum += std::int64_t{wy[j]} * line;
        }
    }
    constexpr std::int64_t half = std::int64_t{1} << (2 * kWeightBits - 1);
    return clamp_grey((sum + half) >> (2 * kWeightBits));
}

// Bilinear interpolation at (X, Y) in 1/1024 pixel, edges clamped.
inline std::uint8_t linear_at(const common::GreyImage& page, std::int32_t X, std::int32_t Y) {
    const int last_x = page.width - 1, last_y = page.height - 1;
    X = std::clamp(X, 0, last_x * kFractions);
    Y = std::clamp(Y, 0, last_y * kFractions);
    const int ix = std::min(X >> kFractionBits, std::max(last_x - 1, 0));
    const int iy = std::min(Y >> kFractionBits, std::max(last_y - 1, 0));
    const int tx = X - ix * kFractions, ty = Y - iy * kFractions;
    const std::size_t w = static_cast<std::size_t>(page.width);
    const std::uint8_t* a = page.pixels + static_cast<std::size_t>(iy) * w + ix;
    const std::uint8_t* b = iy < last_y ? a + w : a;
    const int dx = ix < last_x ? 1 : 0;
    const int top = a[0] * kFractions + tx * (a[dx] - a[0]);
    const int bottom = b[0] * kFractions + tx * (b[dx] - b[0]);
    const int v = top * kFractions + ty * (bottom - top);
    return clamp_grey((v + (1 << (2 * kFractionBits - 1))) >> (2 * kFractionBits));
}

template <class Sample>
common::GreyImagePtr resample(const common::GreyImage& page, const SampleFrame& f, Sample sample) {
    if (f.rows < 1 || f.cols < 1 || f.scale <= 0 || f.along() <= 0 || page.height < 1 || page.width < 1) return nullptr;
    common::GreyImagePtr out(common::new_grey_image(256, f.rows, f.cols));
    if (!out) return nullptr;
    // Page steps of one cut-out column (cu, su) and one cut-out row (cv, sv).
    const double cu = std::cos(f.angle) / f.scale, su = std::sin(f.angle) / f.scale;
    const double cv = std::cos(f.angle) / f.along(), sv = std::sin(f.angle) / f.along();
    for (int v = 0; v < f.rows; ++v) {
        const double dv = v + 0.5 - f.rows / 2.0;
        std::uint8_t* row = out->pixels + static_cast<std::size_t>(v) * f.cols;
        // Pixel centres of the page sit at whole coordinates plus a half.
        const double x0 = f.centre_x - sv * dv - 0.5, y0 = f.centre_y + cv * dv - 0.5;
        for (int u = 0; u < f.cols; ++u) {
            const double du = u + 0.5 - f.cols / 2.0;
            row[u] = sample(page, fixed(x0 + cu * du), fixed(y0 + su * du));
        }
    }
    return out;
}

}  // namespace

common::GreyImagePtr resample_cubic(const common::GreyImage& page, const SampleFrame& frame) {
    return resample(page, frame, cubic_at);
}

common::GreyImagePtr resample_linear(const common::GreyImage& page, const SampleFrame& frame) {
    return resample(page, frame, linear_at);
}

common::GreyImagePtr resample_projective(const common::GreyImage& page, const Homography& map, int rows, int cols) {
    if (rows < 1 || cols < 1 || page.height < 1 || page.width < 1) return nullptr;
    // The denominator keeps its sign over the whole cut-out, or the map
    // folds through infinity inside it; checking the corners suffices, as
    // it is linear in u and v.
    const auto denominator = [&](double u, double v) { return map.h[6] * u + map.h[7] * v + 1; };
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {cols - 1.0, 0.0}, {0.0, rows - 1.0}, {cols - 1.0, rows - 1.0}})
        if (denominator(u, v) <= 1e-9) return nullptr;
    common::GreyImagePtr out(common::new_grey_image(256, rows, cols));
    if (!out) return nullptr;
    for (int v = 0; v < rows; ++v) {
        std::uint8_t* row = out->pixels + static_cast<std::size_t>(v) * cols;
        for (int u = 0; u < cols; ++u) {
            const PagePoint p = map.map(u, v);
            row[u] = cubic_at(page, fixed(p.x), fixed(p.y));
        }
    }
    return out;
}

}  // namespace lattix_reference
