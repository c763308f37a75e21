#include "second_chance/symbol_measure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/row_kernel.h"
#include "second_chance/enhance.h"

namespace lattix {

namespace {

// Sums of gx^2, gy^2 and gx gy over columns x0..x1 of one row, with the
// Sobel gradients from the rows above and below.
struct TensorSums {
    std::int64_t xx = 0, yy = 0, xy = 0;
};

// A Sobel gradient is at most 4 x 255 either way, so a product at most
// 1020^2: this many of them sum within 32 bits, which lets the loop run on
// 32-bit lanes (the sums are exact either way).
constexpr int kTensorChunk = 2048;

SCANTK_ROW_LOOP
TensorSums tensor_row(const std::uint8_t* __restrict up, const std::uint8_t* __restrict row,
                      const std::uint8_t* __restrict down, int x0, int x1) {
    TensorSums total;
    for (int from = x0; from <= x1; from += kTensorChunk) {
        const int to = std::min(x1, from + kTensorChunk - 1);
        std::uint32_t xx = 0, yy = 0;
        std::int32_t xy = 0;
        for (int x = from; x <= to; ++x) {
            // Sobel: plain central differences lean a turned sharp edge's
            // direction towards the diagonal by a degree or more.
            const std::int32_t gx =
                (up[x + 1] + 2 * row[x + 1] + down[x + 1]) - (up[x - 1] + 2 * row[x - 1] + down[x - 1]);
            const std::int32_t gy = (up[x - 1] + 2 * up[x] + up[x + 1]) - (down[x - 1] + 2 * down[x] + down[x + 1]);
            xx += static_cast<std::uint32_t>(gx * gx);
            yy += static_cast<std::uint32_t>(gy * gy);
            xy += gx * gy;
        }
        total.xx += xx;
        total.yy += yy;
        total.xy += xy;
    }
    return total;
}

}  // namespace

EdgeDirection edge_direction(const common::GreyImage& page, const common::CandidateRectangle& r) {
    EdgeDirection out;
    const int x0 = std::max(r.x0, 1), x1 = std::min(r.x1, page.width - 2);
    const int y0 = std::max(r.y0, 1), y1 = std::min(r.y1, page.height - 2);
    if (x0 > x1 || y0 > y1) return out;
    // Whole numbers throughout: each sum stays far below 2^53.
    std::int64_t jxx = 0, jyy = 0, jxy = 0;
    const std::size_t w = static_cast<std::size_t>(page.width);
    for (int y = y0; y <= y1; ++y) {
        const std::uint8_t* row = page.pixels + static_cast<std::size_t>(y) * w;
        const TensorSums t = platform::run_row_loop<tensor_row>(row + w, row, row - w, x0, x1);
        jxx += t.xx;
        jyy += t.yy;
        jxy += t.xy;
    }
    const double xx = static_cast<double>(jxx), yy = static_cast<double>(jyy), xy = static_cast<double>(jxy);
    const double total = xx + yy;
    if (total <= 0) return out;
    out.angle = 0.5 * std::atan2(2 * xy, xx - yy);
    out.coherence = std::hypot(xx - yy, 2 * xy) / total;
    out.energy = total / ((x1 - x0 + 1.0) * (y1 - y0 + 1.0));
    return out;
}

double module_width(const common::GreyImage& upright) {
    if (upright.height < 9 || upright.width < 40) return 0;
    const std::array<int, 2> p = grey_percentiles(upright, 0.1, 0.9);
    if (p[1] - p[0] < 16) return 0;
    const double prominence = 0.12 * (p[1] - p[0]);
    std::vector<double> widths;
    std::vector<double> line(static_cast<std::size_t>(upright.width));
    const std::size_t w = static_cast<std::size_t>(upright.width);
    for (int y = 1; y + 1 < upright.height; y += 3) {
        const std::uint8_t* a = upright.pixels + static_cast<std::size_t>(y - 1) * w;
        for (std::size_t x = 0; x < w; ++x) line[x] = (a[x] + a[x + w] + a[x + 2 * w]) / 3.0;
        // Zig-zag: a turning point counts once the line has come back from
        // it by the prominence.
        bool rising = true;
        double extreme = line[0];
        int turns = 0;
        double first = -1, last = -1;
        std::size_t extreme_at = 0;
        for (std::size_t x = 1; x < w; ++x) {
            const double v = line[x];
            if (rising ? v > extreme : v < extreme) {
                extreme = v;
                extreme_at = x;
            } else if (std::fabs(v - extreme) >= prominence) {
                ++turns;
                if (first < 0) first = static_cast<double>(extreme_at);
                last = static_cast<double>(extreme_at);
                rising = !rising;
                extreme = v;
                extreme_at = x;
            }
        }
        // A symbol row has at least its start and stop patterns and one
        // codeword column with its two row indicators: 8 + 9 + 3 x 8.
        if (turns >= 40) widths.push_back((last - first) / (turns - 1) * 8.0 / 17.0);
    }
    if (widths.size() < 10) return 0;
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
    return widths[widths.size() / 2];
}

namespace {

// The run of `profile` (smoothed over 2 r + 1 entries) around its maximum
// that stays above a third of its 80th percentile. The percentile rather
// than the maximum: the start and stop patterns, whose edges line up over
// every row, are far stronger than the codewords between them.
std::array<int, 2> strong_run(const std::vector<double>& profile, int r) {
    const int n = static_cast<int>(profile.size());
    std::vector<double> smooth(profile.size(), 0.0);
    double sum = 0;
    for (int i = 0; i < std::min(r, n); ++i) sum += profile[static_cast<std::size_t>(i)];
    for (int i = 0; i < n; ++i) {
        if (i + r < n) sum += profile[static_cast<std::size_t>(i + r)];
        if (i - r - 1 >= 0) sum -= profile[static_cast<std::size_t>(i - r - 1)];
        smooth[static_cast<std::size_t>(i)] = sum;
    }
    const auto peak = std::max_element(smooth.begin(), smooth.end());
    if (peak == smooth.end() || *peak <= 0) return {0, -1};
    std::vector<double> sorted = smooth;
    const auto at = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() * 4 / 5);
    std::nth_element(sorted.begin(), at, sorted.end());
    const double floor = *at / 3;
    int a = static_cast<int>(peak - smooth.begin()), b = a;
    while (a > 0 && smooth[static_cast<std::size_t>(a - 1)] >= floor) --a;
    while (b + 1 < n && smooth[static_cast<std::size_t>(b + 1)] >= floor) ++b;
    return {a, b};
}

}  // namespace

SymbolExtent symbol_extent(const common::GreyImage& upright) {
    SymbolExtent out;
    const int rows = upright.height, cols = upright.width;
    if (rows < 3 || cols < 3) return out;
    std::vector<double> by_col(static_cast<std::size_t>(cols), 0.0), by_row(static_cast<std::size_t>(rows), 0.0);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* row = upright.pixels + static_cast<std::size_t>(y) * cols;
        double total = 0;
        for (int x = 1; x + 1 < cols; ++x) {
            const double g = std::abs(static_cast<int>(row[x + 1]) - static_cast<int>(row[x - 1]));
            by_col[static_cast<std::size_t>(x)] += g;
            total += g;
        }
        by_row[static_cast<std::size_t>(y)] = total;
    }
    const std::array<int, 2> c = strong_run(by_col, 8);
    const std::array<int, 2> r = strong_run(by_row, 2);
    out.col0 = c[0];
    out.col1 = c[1];
    out.row0 = r[0];
    out.row1 = r[1];
    return out;
}

namespace {

SCANTK_ROW_LOOP
void add_row(const std::int32_t* __restrict row, int width, std::int64_t* __restrict profile) {
    for (int x = 0; x < width; ++x) profile[x] += row[x];
}

}  // namespace

double residual_turn(const common::GreyImage& upright, const SymbolExtent& e, double range, double step) {
    if (!e.found() || step <= 0) return 0;
    const int c0 = std::max(e.col0, 1), c1 = std::min(e.col1, upright.width - 2);
    const int r0 = std::max(e.row0, 0), r1 = std::min(e.row1, upright.height - 1);
    if (c0 > c1 || r0 > r1) return 0;
    const int width = c1 - c0 + 1;
    const double mid = (r0 + r1) / 2.0;
    const int reach = static_cast<int>(std::ceil(std::tan(range) * (r1 - r0 + 1) / 2)) + 1;
    // The edge strength of every pixel, once for all the turns tried.
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<std::int32_t> edges(w * static_cast<std::size_t>(r1 - r0 + 1));
    for (int y = r0; y <= r1; ++y) {
        const std::uint8_t* row = upright.pixels + static_cast<std::size_t>(y) * upright.width;
        std::int32_t* out = edges.data() + static_cast<std::size_t>(y - r0) * w;
        for (int x = c0; x <= c1; ++x)
            out[x - c0] = std::abs(static_cast<int>(row[x + 1]) - static_cast<int>(row[x - 1]));
    }
    // Whole sums, exact as the doubles they stand for.
    std::vector<std::int64_t> profile(static_cast<std::size_t>(width + 2 * reach));
    double best = -1, best_turn = 0;
    for (double turn = -range; turn <= range + step / 2; turn += step) {
        std::fill(profile.begin(), profile.end(), 0);
        const double slope = std::tan(turn);
        for (int y = r0; y <= r1; ++y) {
            // Rows y up the cut-out: a frame turned too little leaves the
            // bars leaning, their x growing by slope per row.
            const int shift = static_cast<int>(std::lround((y - mid) * slope)) + reach;
            platform::run_row_loop<add_row>(edges.data() + static_cast<std::size_t>(y - r0) * w, width,
                                            profile.data() + static_cast<std::size_t>(shift));
        }
        double sharpness = 0;
        for (const std::int64_t p : profile) {
            const double v = static_cast<double>(p);
            sharpness += v * v;
        }
        if (sharpness > best) {
            best = sharpness;
            best_turn = turn;
        }
    }
    return best_turn;
}

}  // namespace lattix
