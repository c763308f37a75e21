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
void accumulate_row(std::span<const std::int32_t> row, const std::vector<int>& column_source,
                    std::vector<std::int64_t>& sum, std::vector<std::int64_t>& sum_sq, int sign) {
    const std::size_t count = column_source.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::int64_t v = row[static_cast<std::size_t>(column_source[k])];
        sum[k] += sign * v;
        sum_sq[k] += sign * v * v;
    }
}

// Light when value > mean - 0.2 sd, decided exactly: with A = K v - S1 and
// V = K S2 - S1^2 (K times the window's variance times K), the rule reads
// A > -sqrt(V) / 5.
bool is_light(std::int64_t value, std::int64_t s1, std::int64_t s2) {
    const Wide a = Wide{kCount} * value - s1;
    if (a > 0) return true;
    const Wide v = Wide{kCount} * s2 - Wide{s1} * s1;
    if (a == 0) return v > 0;
    return Wide{25} * a * a < v;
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
            dst[j] = is_light(in[j], s1, s2) ? 1 : 0;
        }
        if (i + 1 < rows) {
            accumulate_row(image.row(mirrored_index(i - kBefore, rows)), column_source, sum, sum_sq, -1);
            accumulate_row(image.row(mirrored_index(i + 1 + kAfter, rows)), column_source, sum, sum_sq, +1);
        }
    }
    return out;
}

}  // namespace lattix
