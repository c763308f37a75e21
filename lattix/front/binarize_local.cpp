#include "front/binarize_local.h"

#include <cstdint>
#include <vector>

namespace lattix {

namespace {

constexpr int kBefore = kBinarizeWindow / 2 - 1;  // 39 values before the pixel
constexpr int kAfter = kBinarizeWindow / 2;       // 40 values after it
constexpr std::int64_t kCount = std::int64_t{kBinarizeWindow} * kBinarizeWindow;

using Wide = __int128;

// Adds (sign +1) or removes (sign -1) one source row from the column sums.
// Window column k is image column k - 39 in the interior and a mirrored
// column in the 39 + 40 border places.
void accumulate_row(std::span<const std::int32_t> row, const std::vector<int>& column_source,
                    std::vector<std::int64_t>& sum, std::vector<std::int64_t>& sum_sq, int sign) {
    const std::size_t count = column_source.size();
    const std::size_t cols = row.size();
    std::int64_t* __restrict s = sum.data();
    std::int64_t* __restrict q = sum_sq.data();
    const std::int32_t* __restrict in = row.data();
    const std::int64_t sg = sign;
    for (std::size_t k = 0; k < count; ++k) {
        if (k == kBefore && cols + kBefore <= count) {
            for (std::size_t c = 0; c < cols; ++c) {
                const std::int64_t v = in[c];
                s[kBefore + c] += sg * v;
                q[kBefore + c] += sg * v * v;
            }
            k += cols - 1;
            continue;
        }
        const std::int64_t v = in[static_cast<std::size_t>(column_source[k])];
        s[k] += sg * v;
        q[k] += sg * v * v;
    }
}

// Exact form of the rule: A > 0 is light; otherwise (A <= 0) the rule is
// 25 A^2 < V, which for A = 0 reads V > 0, so both tests together cover
// every case.
std::uint8_t is_light_exact(std::int64_t a, std::int64_t s1, std::int64_t s2) {
    const Wide v = Wide{kCount} * s2 - Wide{s1} * s1;
    return static_cast<std::uint8_t>((a > 0) | (Wide{25} * (Wide{a} * a) < v));
}

// The same decided in doubles when the two sides are clearly apart (their
// rounding errors are far below the margin used), exactly otherwise; kept
// free of data-dependent branches except for the rare close calls.
inline std::uint8_t is_light(std::int64_t value, std::int64_t s1, std::int64_t s2) {
    const std::int64_t a = kCount * value - s1;
    const double ad = static_cast<double>(a);
    const double s1d = static_cast<double>(s1);
    const double k_s2 = static_cast<double>(kCount) * static_cast<double>(s2);
    const double left = 25.0 * ad * ad;
    const double v = k_s2 - s1d * s1d;
    const double margin = 1e-9 * (left + k_s2 + s1d * s1d) + 1.0;
    const bool positive = a > 0;
    const bool clearly_light = left + margin < v;
    const bool clearly_dark = left > v + margin;
    if (!(positive | clearly_light | clearly_dark)) [[unlikely]]
        return is_light_exact(a, s1, s2);
    return static_cast<std::uint8_t>(positive | clearly_light);
}

}  // namespace

int mirrored_index(long long q, int length) {
    const long long period = 2LL * length;
    long long r = q % period;
    if (r < 0) r += period;
    return static_cast<int>(r < length ? r : period - 1 - r);
}

BitGrid binarize_local(const IntGrid& image) {
    BitGrid out(image.rows, image.cols);
    if (image.empty()) return out;
    const int rows = image.rows;
    const int cols = image.cols;

    // Window columns of every pixel column j: j - 39 .. j + 40, mapped into
    // the image; column sums are kept for all cols + 79 of them.
    const int span_cols = cols + kBefore + kAfter;
    std::vector<int> column_source(static_cast<std::size_t>(span_cols));
    for (int k = 0; k < span_cols; ++k) column_source[static_cast<std::size_t>(k)] = mirrored_index(k - kBefore, cols);
    std::vector<std::int64_t> sum(static_cast<std::size_t>(span_cols), 0);
    std::vector<std::int64_t> sum_sq(static_cast<std::size_t>(span_cols), 0);

    for (int q = -kBefore; q <= kAfter; ++q)
        accumulate_row(image.row(mirrored_index(q, rows)), column_source, sum, sum_sq, +1);

    for (int i = 0; i < rows; ++i) {
        std::int64_t s1 = 0;
        std::int64_t s2 = 0;
        for (int k = 0; k < kBinarizeWindow; ++k) {
            s1 += sum[static_cast<std::size_t>(k)];
            s2 += sum_sq[static_cast<std::size_t>(k)];
        }
        auto in = image.row(i);
        auto dst = out.row(i);
        for (int j = 0; j < cols; ++j) {
            if (j > 0) {
                const auto add = static_cast<std::size_t>(j + kBinarizeWindow - 1);
                const auto drop = static_cast<std::size_t>(j - 1);
                s1 += sum[add] - sum[drop];
                s2 += sum_sq[add] - sum_sq[drop];
            }
            dst[j] = is_light(in[j], s1, s2);
        }
        if (i + 1 < rows) {
            accumulate_row(image.row(mirrored_index(i - kBefore, rows)), column_source, sum, sum_sq, -1);
            accumulate_row(image.row(mirrored_index(i + 1 + kAfter, rows)), column_source, sum, sum_sq, +1);
        }
    }
    return out;
}

}  // namespace lattix
