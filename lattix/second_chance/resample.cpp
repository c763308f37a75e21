#include "second_chance/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/heap.h"
#include "platform/row_kernel.h"

#if defined(SCANTK_SIMD_X86)
#include <emmintrin.h>
#endif

namespace lattix {

double cubic_weight(double t) {
    t = std::fabs(t);
    if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
    if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
    return 0;
}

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
// form), in units of 2^-12, each quadruple summing to exactly one. They
// lie between -0.08 and 1, so 16 bits hold them and a vector multiply
// takes four at once.
struct CubicTable {
    alignas(8) std::int16_t w[kFractions][4] = {};
    constexpr CubicTable() {
        for (int f = 0; f < kFractions; ++f) {
            const double t = static_cast<double>(f) / kFractions, t2 = t * t, t3 = t2 * t;
            const double exact[4] = {-0.5 * t3 + t2 - 0.5 * t, 1.5 * t3 - 2.5 * t2 + 1, -1.5 * t3 + 2 * t2 + 0.5 * t,
                                     0.5 * t3 - 0.5 * t2};
            std::int32_t q[4] = {};
            int sum = 0;
            for (int k = 0; k < 4; ++k) {
                q[k] = rounded(exact[k] * kWeightOne);
                sum += q[k];
            }
            // The rounding's leftover goes to the nearest sample, the largest weight.
            q[t < 0.5 ? 1 : 2] += kWeightOne - sum;
            for (int k = 0; k < 4; ++k) w[f][k] = static_cast<std::int16_t>(q[k]);
        }
    }
};
constexpr CubicTable kCubic;

inline std::uint8_t clamp_grey(std::int64_t v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<std::uint8_t>(v); }

// A page coordinate in 1/1024 pixel: floor(v * 1024 + 0.5), held well inside
// 32 bits for coordinates far off the page (the offset keeps the sum
// positive, so that the truncation is a floor without a call, and lets a
// vector conversion make it; a coordinate that is not a number goes off
// the page).
SCANTK_ROW_LOOP std::int32_t fixed(double v) {
    constexpr double limit = 1 << 19;
    constexpr int offset = 1 << 30;
    const double clamped = !(v >= -limit) ? -limit : v > limit ? limit : v;
    return static_cast<std::int32_t>(clamped * kFractions + (offset + 0.5)) - offset;
}

// The positions of one cut-out row on the page, in 1/1024 pixel: pixel u
// maps to (x0 + cu * du, y0 + su * du) with du its distance from the row's
// middle. Each position is mapped on its own rather than stepped from its
// neighbour, so that no rounding gathers along the row.
SCANTK_ROW_LOOP void frame_row(double x0, double y0, double cu, double su, double middle, int n, std::int32_t* xs,
                               std::int32_t* ys) {
    for (int u = 0; u < n; ++u) {
        const double du = u + 0.5 - middle;
        xs[u] = fixed(x0 + cu * du);
        ys[u] = fixed(y0 + su * du);
    }
}

// The same for row v of a projective map (see Homography): one division
// per coordinate, which a vector form makes for several pixels at once.
SCANTK_ROW_LOOP void projective_row(const double* h, double v, int n, std::int32_t* xs, std::int32_t* ys) {
    const double bx = h[1] * v, by = h[4] * v, bw = h[7] * v;
    for (int u = 0; u < n; ++u) {
        const double w = h[6] * u + bw + 1;
        xs[u] = fixed((h[0] * u + bx + h[2]) / w);
        ys[u] = fixed((h[3] * u + by + h[5]) / w);
    }
}

constexpr std::int64_t kHalf = std::int64_t{1} << (2 * kWeightBits - 1);

// Cubic convolution at a point whose 4 x 4 neighbourhood lies on the page:
// `src` is its top-left sample, wx and wy the weights across and down.
inline std::uint8_t cubic_inside(const std::uint8_t* src, std::size_t stride, const std::int16_t* wx,
                                 const std::int16_t* wy) {
#if defined(SCANTK_SIMD_X86)
    // Two rows of four samples against the weights across in each of two
    // multiply-adds, giving the four row sums.
    std::uint32_t r[4];
    for (int j = 0; j < 4; ++j) std::memcpy(&r[j], src + static_cast<std::size_t>(j) * stride, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i p01 = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r[0])), _mm_cvtsi32_si128(static_cast<int>(r[1]))), zero);
    const __m128i p23 = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r[2])), _mm_cvtsi32_si128(static_cast<int>(r[3]))), zero);
    __m128i weights = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(wx));
    weights = _mm_unpacklo_epi64(weights, weights);
    const __m128 m01 = _mm_castsi128_ps(_mm_madd_epi16(p01, weights));
    const __m128 m23 = _mm_castsi128_ps(_mm_madd_epi16(p23, weights));
    const __m128i lines = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(m01, m23, _MM_SHUFFLE(2, 0, 2, 0))),
                                        _mm_castps_si128(_mm_shuffle_ps(m01, m23, _MM_SHUFFLE(3, 1, 3, 1))));
    // The row sums need 22 bits and their weights 13, too many for a 32-bit
    // product: each sum is split at bit 12 into a high and a low part that
    // 16 bits hold, both parts weighed down at once, and the two totals
    // joined in the rounding (exact: floor((4096 h + l) / 2^24) is
    // floor((h + floor(l / 4096)) / 4096)).
    const __m128i low = _mm_and_si128(lines, _mm_set1_epi32(kWeightOne - 1));
    const __m128i high = _mm_srai_epi32(lines, kWeightBits);
    __m128i down = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(wy));
    down = _mm_unpacklo_epi64(down, down);
    const __m128i parts = _mm_madd_epi16(_mm_packs_epi32(low, high), down);  // low01, low23, high01, high23
    const __m128i pairs = _mm_add_epi32(parts, _mm_shuffle_epi32(parts, _MM_SHUFFLE(2, 3, 0, 1)));
    const std::int32_t low_sum = _mm_cvtsi128_si32(pairs);
    const std::int32_t high_sum = _mm_cvtsi128_si32(_mm_shuffle_epi32(pairs, _MM_SHUFFLE(3, 2, 3, 2)));
    const std::int32_t v = (high_sum + (1 << (kWeightBits - 1)) + (low_sum >> kWeightBits)) >> kWeightBits;
    return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : v);
#else
    std::int32_t line[4];
    for (int j = 0; j < 4; ++j, src += stride)
        line[j] = wx[0] * src[0] + wx[1] * src[1] + wx[2] * src[2] + wx[3] * src[3];
    const std::int64_t sum = std::int64_t{wy[0]} * line[0] + std::int64_t{wy[1]} * line[1] +
                             std::int64_t{wy[2]} * line[2] + std::int64_t{wy[3]} * line[3];
    return clamp_grey((sum + kHalf) >> (2 * kWeightBits));
#endif
}

// Cubic convolution near the page's edge: the nearest edge pixel stands in
// for points off the page.
inline std::uint8_t cubic_edge(const common::GreyImage& page, int ix, int iy, const std::int16_t* wx,
                               const std::int16_t* wy) {
    const std::size_t w = static_cast<std::size_t>(page.width);
    const int last_x = page.width - 1, last_y = page.height - 1;
    std::int64_t sum = 0;
    for (int j = 0; j < 4; ++j) {
        const std::uint8_t* src = page.pixels + static_cast<std::size_t>(std::clamp(iy + j - 1, 0, last_y)) * w;
        std::int32_t line = 0;
        for (int k = 0; k < 4; ++k) line += wx[k] * src[std::clamp(ix + k - 1, 0, last_x)];
        sum += std::int64_t{wy[j]} * line;
    }
    return clamp_grey((sum + kHalf) >> (2 * kWeightBits));
}

// One cut-out row by cubic convolution at the page points (xs[u], ys[u]) in
// 1/1024 pixel, pixel-index coordinates.
void cubic_row(const common::GreyImage& page, const std::int32_t* xs, const std::int32_t* ys, int n,
               std::uint8_t* out) {
    const std::size_t w = static_cast<std::size_t>(page.width);
    // Unsigned comparisons test both ends of the interior at once.
    const unsigned inner_x = static_cast<unsigned>(page.width - 3), inner_y = static_cast<unsigned>(page.height - 3);
    for (int u = 0; u < n; ++u) {
        const int ix = xs[u] >> kFractionBits, iy = ys[u] >> kFractionBits;
        const std::int16_t* wx = kCubic.w[xs[u] & (kFractions - 1)];
        const std::int16_t* wy = kCubic.w[ys[u] & (kFractions - 1)];
        if (page.width >= 4 && page.height >= 4 && static_cast<unsigned>(ix - 1) < inner_x &&
            static_cast<unsigned>(iy - 1) < inner_y)
            out[u] = cubic_inside(page.pixels + static_cast<std::size_t>(iy - 1) * w + (ix - 1), w, wx, wy);
        else out[u] = cubic_edge(page, ix, iy, wx, wy);
    }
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

void linear_row(const common::GreyImage& page, const std::int32_t* xs, const std::int32_t* ys, int n,
                std::uint8_t* out) {
    const std::size_t w = static_cast<std::size_t>(page.width);
    // Points whose four neighbours lie on the page need no clamping.
    const unsigned inner_x = static_cast<unsigned>(page.width - 1), inner_y = static_cast<unsigned>(page.height - 1);
    for (int u = 0; u < n; ++u) {
        const int ix = xs[u] >> kFractionBits, iy = ys[u] >> kFractionBits;
        if (static_cast<unsigned>(ix) < inner_x && static_cast<unsigned>(iy) < inner_y) {
            const int tx = xs[u] & (kFractions - 1), ty = ys[u] & (kFractions - 1);
            const std::uint8_t* a = page.pixels + static_cast<std::size_t>(iy) * w + ix;
            const std::uint8_t* b = a + w;
            const int top = a[0] * kFractions + tx * (a[1] - a[0]);
            const int bottom = b[0] * kFractions + tx * (b[1] - b[0]);
            const int v = top * kFractions + ty * (bottom - top);
            out[u] = static_cast<std::uint8_t>((v + (1 << (2 * kFractionBits - 1))) >> (2 * kFractionBits));
        } else {
            out[u] = linear_at(page, xs[u], ys[u]);
        }
    }
}

// The positions of a row, made by the map's row loop, then sampled; the
// position buffer is reused from row to row.
template <class Positions, class Sampler>
common::GreyImagePtr resample_rows(const common::GreyImage& page, int rows, int cols, Positions positions,
                                   Sampler sample_row) {
    common::GreyImagePtr out(common::new_grey_image(256, rows, cols));
    if (!out) return nullptr;
    const std::size_t n = static_cast<std::size_t>(cols);
    const platform::GlobalBlock<std::int32_t> buffer(
        static_cast<std::int32_t*>(platform::global_alloc(2 * n * sizeof(std::int32_t))));
    if (!buffer) return nullptr;
    std::int32_t* const xs = buffer.get();
    std::int32_t* const ys = xs + n;
    for (int v = 0; v < rows; ++v) {
        positions(v, xs, ys);
        sample_row(page, xs, ys, cols, out->pixels + static_cast<std::size_t>(v) * cols);
    }
    return out;
}

template <class Sampler>
common::GreyImagePtr resample(const common::GreyImage& page, const SampleFrame& f, Sampler sample_row) {
    if (f.rows < 1 || f.cols < 1 || f.scale <= 0 || f.along() <= 0 || page.height < 1 || page.width < 1) return nullptr;
    // Page steps of one cut-out column (cu, su) and one cut-out row (cv, sv).
    const double cu = std::cos(f.angle) / f.scale, su = std::sin(f.angle) / f.scale;
    const double cv = std::cos(f.angle) / f.along(), sv = std::sin(f.angle) / f.along();
    const auto positions = [&](int v, std::int32_t* xs, std::int32_t* ys) {
        const double dv = v + 0.5 - f.rows / 2.0;
        // Pixel centres of the page sit at whole coordinates plus a half.
        const double x0 = f.centre_x - sv * dv - 0.5, y0 = f.centre_y + cv * dv - 0.5;
        platform::run_row_loop<frame_row>(x0, y0, cu, su, f.cols / 2.0, f.cols, xs, ys);
    };
    return resample_rows(page, f.rows, f.cols, positions, sample_row);
}

}  // namespace

common::GreyImagePtr resample_cubic(const common::GreyImage& page, const SampleFrame& frame) {
    return resample(page, frame, cubic_row);
}

common::GreyImagePtr resample_linear(const common::GreyImage& page, const SampleFrame& frame) {
    return resample(page, frame, linear_row);
}

PagePoint Homography::map(double u, double v) const {
    const double w = h[6] * u + h[7] * v + 1;
    return {(h[0] * u + h[1] * v + h[2]) / w, (h[3] * u + h[4] * v + h[5]) / w};
}

bool homography_from_points(const std::array<PagePoint, 4>& from, const std::array<PagePoint, 4>& to, Homography& out) {
    // Two equations per point in the eight unknowns, solved by Gaussian
    // elimination with partial pivoting.
    double a[8][9] = {};
    for (int k = 0; k < 4; ++k) {
        const double u = from[static_cast<std::size_t>(k)].x, v = from[static_cast<std::size_t>(k)].y;
        const double x = to[static_cast<std::size_t>(k)].x, y = to[static_cast<std::size_t>(k)].y;
        const double rx[9] = {u, v, 1, 0, 0, 0, -u * x, -v * x, x};
        const double ry[9] = {0, 0, 0, u, v, 1, -u * y, -v * y, y};
        for (int j = 0; j < 9; ++j) {
            a[2 * k][j] = rx[j];
            a[2 * k + 1][j] = ry[j];
        }
    }
    for (int c = 0; c < 8; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 8; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (std::fabs(a[pivot][c]) < 1e-12) return false;
        for (int j = 0; j < 9; ++j) std::swap(a[c][j], a[pivot][j]);
        for (int r = 0; r < 8; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            for (int j = c; j < 9; ++j) a[r][j] -= f * a[c][j];
        }
    }
    for (int c = 0; c < 8; ++c) out.h[static_cast<std::size_t>(c)] = a[c][8] / a[c][c];
    return true;
}

common::GreyImagePtr resample_projective(const common::GreyImage& page, const Homography& map, int rows, int cols) {
    if (rows < 1 || cols < 1 || page.height < 1 || page.width < 1) return nullptr;
    // The denominator keeps its sign over the whole cut-out, or the map
    // folds through infinity inside it; checking the corners suffices, as
    // it is linear in u and v.
    const auto denominator = [&](double u, double v) { return map.h[6] * u + map.h[7] * v + 1; };
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, {cols - 1.0, 0.0}, {0.0, rows - 1.0}, {cols - 1.0, rows - 1.0}})
        if (denominator(u, v) <= 1e-9) return nullptr;
    const auto positions = [&](int v, std::int32_t* xs, std::int32_t* ys) {
        platform::run_row_loop<projective_row>(map.h.data(), static_cast<double>(v), cols, xs, ys);
    };
    return resample_rows(page, rows, cols, positions, cubic_row);
}

double grey_at(const common::GreyImage& page, PagePoint p) {
    if (page.height < 1 || page.width < 1) return 0;
    const double x = std::clamp(p.x, 0.0, page.width - 1.0), y = std::clamp(p.y, 0.0, page.height - 1.0);
    const int ix = std::min(static_cast<int>(x), std::max(page.width - 2, 0));
    const int iy = std::min(static_cast<int>(y), std::max(page.height - 2, 0));
    const double tx = x - ix, ty = y - iy;
    const std::size_t w = static_cast<std::size_t>(page.width);
    const std::uint8_t* a = page.pixels + static_cast<std::size_t>(iy) * w + ix;
    const std::uint8_t* b = iy + 1 < page.height ? a + w : a;
    const int dx = ix + 1 < page.width ? 1 : 0;
    const double top = a[0] + tx * (a[dx] - a[0]), bottom = b[0] + tx * (b[dx] - b[0]);
    return top + ty * (bottom - top);
}

}  // namespace lattix
