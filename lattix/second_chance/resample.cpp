#include "second_chance/resample.h"

#include <algorithm>
#include <cmath>

namespace lattix {

double cubic_weight(double t) {
    t = std::fabs(t);
    if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
    if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
    return 0;
}

namespace {

// The four Keys weights of the samples at -1, 0, 1, 2 for a point t in
// [0, 1) past sample 0 (cubic_weight(t + 1), cubic_weight(t), ... in
// polynomial form).
inline void cubic_weights(double t, double w[4]) {
    const double t2 = t * t, t3 = t2 * t;
    w[0] = -0.5 * t3 + t2 - 0.5 * t;
    w[1] = 1.5 * t3 - 2.5 * t2 + 1;
    w[2] = -1.5 * t3 + 2 * t2 + 0.5 * t;
    w[3] = 0.5 * t3 - 0.5 * t2;
}

inline std::uint8_t to_grey(double v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<std::uint8_t>(v + 0.5); }

// Cubic convolution at page point (x, y) in pixel-index coordinates.
inline std::uint8_t cubic_at(const common::GreyImage& page, double x, double y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double wx[4], wy[4];
    cubic_weights(x - fx, wx);
    cubic_weights(y - fy, wy);
    const std::size_t w = static_cast<std::size_t>(page.cols);
    double sum = 0;
    if (ix >= 1 && iy >= 1 && ix + 2 < page.cols && iy + 2 < page.rows) {
        const std::uint8_t* src = page.pixels + static_cast<std::size_t>(iy - 1) * w + (ix - 1);
        for (int j = 0; j < 4; ++j, src += w)
            sum += wy[j] * (wx[0] * src[0] + wx[1] * src[1] + wx[2] * src[2] + wx[3] * src[3]);
        return to_grey(sum);
    }
    // Near the edge: the nearest edge pixel stands in for points off the page.
    const int last_x = page.cols - 1, last_y = page.rows - 1;
    for (int j = 0; j < 4; ++j) {
        const std::uint8_t* src = page.pixels + static_cast<std::size_t>(std::clamp(iy + j - 1, 0, last_y)) * w;
        double line = 0;
        for (int k = 0; k < 4; ++k) line += wx[k] * src[std::clamp(ix + k - 1, 0, last_x)];
        sum += wy[j] * line;
    }
    return to_grey(sum);
}

// Bilinear interpolation at (x, y), edges clamped.
inline std::uint8_t linear_at(const common::GreyImage& page, double x, double y) {
    const int last_x = page.cols - 1, last_y = page.rows - 1;
    x = std::clamp(x, 0.0, static_cast<double>(last_x));
    y = std::clamp(y, 0.0, static_cast<double>(last_y));
    const int ix = std::min(static_cast<int>(x), std::max(last_x - 1, 0));
    const int iy = std::min(static_cast<int>(y), std::max(last_y - 1, 0));
    const double tx = x - ix, ty = y - iy;
    const std::size_t w = static_cast<std::size_t>(page.cols);
    const std::uint8_t* a = page.pixels + static_cast<std::size_t>(iy) * w + ix;
    const std::uint8_t* b = iy < last_y ? a + w : a;
    const int dx = ix < last_x ? 1 : 0;
    const double top = a[0] + tx * (a[dx] - a[0]);
    const double bottom = b[0] + tx * (b[dx] - b[0]);
    return to_grey(top + ty * (bottom - top));
}

template <class Sample>
common::GreyImagePtr resample(const common::GreyImage& page, const SampleFrame& f, Sample sample) {
    if (f.rows < 1 || f.cols < 1 || f.scale <= 0 || f.along() <= 0 || page.rows < 1 || page.cols < 1) return nullptr;
    common::GreyImagePtr out(common::new_grey_image(256, f.rows, f.cols));
    if (!out) return nullptr;
    // Page steps of one cut-out column (cu, su) and one cut-out row (cv, sv).
    const double cu = std::cos(f.angle) / f.scale, su = std::sin(f.angle) / f.scale;
    const double cv = std::cos(f.angle) / f.along(), sv = std::sin(f.angle) / f.along();
    for (int v = 0; v < f.rows; ++v) {
        const double dv = v + 0.5 - f.rows / 2.0;
        std::uint8_t* row = out->pixels + static_cast<std::size_t>(v) * f.cols;
        for (int u = 0; u < f.cols; ++u) {
            const double du = u + 0.5 - f.cols / 2.0;
            // Pixel centres of the page sit at whole coordinates plus a half.
            row[u] = sample(page, f.centre_x + cu * du - sv * dv - 0.5, f.centre_y + su * du + cv * dv - 0.5);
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

}  // namespace lattix
