#include "front/binarize_local.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/row_kernel.h"

namespace lattix {

namespace {

constexpr int kBefore = kBinarizeWindow / 2 - 1;  // 39 values before the pixel
constexpr int kAfter = kBinarizeWindow / 2;       // 40 values after it
constexpr std::int64_t kCount = std::int64_t{kBinarizeWindow} * kBinarizeWindow;

using Wide = __int128;

// Adds (sign +1) or removes (sign -1) one source row from the column sums:
// the image columns in one pass, then the mirrored border places.
// Window column k is image column k - 39 in the interior and a mirrored
// column in the 39 + 40 border places.
SCANTK_ROW_LOOP
void add_columns(const std::int32_t* __restrict in, std::size_t cols, std::int64_t* __restrict s,
                 std::int64_t* __restrict q, std::int32_t sign) {
    for (std::size_t c = 0; c < cols; ++c) {
        const std::int64_t v = in[c];
        s[c] += sign * v;
        q[c] += sign * (v * v);
    }
}

void accumulate_row(std::span<const std::int32_t> row, const std::vector<int>& column_source,
                    std::vector<std::int64_t>& sum, std::vector<std::int64_t>& sum_sq, int sign) {
    const std::size_t count = column_source.size();
    const std::size_t cols = row.size();
    std::int64_t* __restrict s = sum.data();
    std::int64_t* __restrict q = sum_sq.data();
    const std::int32_t* __restrict in = row.data();
    const std::int64_t sg = sign;
    auto add_mirrored = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const std::int64_t v = in[static_cast<std::size_t>(column_source[k])];
            s[k] += sg * v;
            q[k] += sg * v * v;
        }
    };
    if (cols + kBefore <= count) {
        add_mirrored(0, kBefore);
        platform::run_row_loop<add_columns>(in, cols, s + kBefore, q + kBefore, sign);
        add_mirrored(kBefore + cols, count);
    } else {
        add_mirrored(0, count);
    }
}

// Exact form of the rule: A > 0 is light; otherwise (A <= 0) the rule is
// 25 A^2 < V, which for A = 0 reads V > 0, so both tests together cover
// every case.
std::uint8_t is_light_exact(std::int64_t a, std::int64_t s1, std::int64_t s2) {
    const Wide v = Wide{kCount} * s2 - Wide{s1} * s1;
    return static_cast<std::uint8_t>((a > 0) | (Wide{25} * (Wide{a} * a) < v));
}

// Below this magnitude of the values every term of the rule fits 64 bits:
// |A| <= 2 K M, so 25 A^2 < 2^63 needs M < 47,000, and K S2 and S1^2 stay
// below K^2 M^2. The filtered cut-outs stay within 25,245.
constexpr std::int64_t kNarrowLimit = 46000;

// The rule over one row in the narrow range, where the value, the window
// sum and A also fit 32 bits (|A| <= 2 K M < 2^31), so that the products
// are widening multiplications of 32-bit lanes.
SCANTK_ROW_LOOP
void decide_row_narrow(const std::int32_t* __restrict in, const std::int64_t* __restrict w1,
                       const std::int64_t* __restrict w2, std::uint8_t* __restrict dst, int cols) {
    constexpr std::int32_t count = static_cast<std::int32_t>(kCount);
    for (int j = 0; j < cols; ++j) {
        const std::int32_t s1 = static_cast<std::int32_t>(w1[j]);
        const std::int32_t a = count * in[j] - s1;
        const std::int64_t v = kCount * w2[j] - std::int64_t{s1} * s1;
        const std::int64_t lhs = 25 * (std::int64_t{a} * a);
        dst[j] = static_cast<std::uint8_t>((a > 0) | (lhs < v));
    }
}

}  // namespace

int mirrored_index(long long q, int length) {
    const long long period = 2LL * length;
    long long r = q % period;
    if (r < 0) r += period;
    return static_cast<int>(r < length ? r : period - 1 - r);
}

BitGrid binarize_local(const IntGrid& image) {
    BitGrid out(image.height, image.width);
    if (image.empty()) return out;
    const int rows = image.height;
    const int cols = image.width;

    // Window columns of every pixel column j: j - 39 .. j + 40, mapped into
    // the image; column sums are kept for all cols + 79 of them.
    const int span_cols = cols + kBefore + kAfter;
    std::vector<int> column_source(static_cast<std::size_t>(span_cols));
    for (int k = 0; k < span_cols; ++k) column_source[static_cast<std::size_t>(k)] = mirrored_index(k - kBefore, cols);
    std::vector<std::int64_t> sum(static_cast<std::size_t>(span_cols), 0);
    std::vector<std::int64_t> sum_sq(static_cast<std::size_t>(span_cols), 0);

    for (int q = -kBefore; q <= kAfter; ++q)
        accumulate_row(image.row(mirrored_index(q, rows)), column_source, sum, sum_sq, +1);

    // Window sums of the current row, then the decisions over the row.
    std::vector<std::int64_t> row_s1(static_cast<std::size_t>(cols));
    std::vector<std::int64_t> row_s2(static_cast<std::size_t>(cols));
    std::int32_t low = 0, high = 0;
    for (std::int32_t v : image.cells) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    const bool narrow = -std::int64_t{low} <= kNarrowLimit && high <= kNarrowLimit;
    for (int i = 0; i < rows; ++i) {
        std::int64_t s1 = 0;
        std::int64_t s2 = 0;
        for (int k = 0; k < kBinarizeWindow; ++k) {
            s1 += sum[static_cast<std::size_t>(k)];
            s2 += sum_sq[static_cast<std::size_t>(k)];
        }
        row_s1[0] = s1;
        row_s2[0] = s2;
        for (int j = 1; j < cols; ++j) {
            const auto add = static_cast<std::size_t>(j + kBinarizeWindow - 1);
            const auto drop = static_cast<std::size_t>(j - 1);
            s1 += sum[add] - sum[drop];
            s2 += sum_sq[add] - sum_sq[drop];
            row_s1[static_cast<std::size_t>(j)] = s1;
            row_s2[static_cast<std::size_t>(j)] = s2;
        }
        const std::int32_t* __restrict in = image.cells.data() + static_cast<std::size_t>(i) * cols;
        std::uint8_t* __restrict dst = out.cells.data() + static_cast<std::size_t>(i) * cols;
        const std::int64_t* __restrict w1 = row_s1.data();
        const std::int64_t* __restrict w2 = row_s2.data();
        if (narrow) {
            platform::run_row_loop<decide_row_narrow>(in, w1, w2, dst, cols);
        } else {
            for (int j = 0; j < cols; ++j) dst[j] = is_light_exact(kCount * in[j] - w1[j], w1[j], w2[j]);
        }
        if (i + 1 < rows) {
            accumulate_row(image.row(mirrored_index(i - kBefore, rows)), column_source, sum, sum_sq, -1);
            accumulate_row(image.row(mirrored_index(i + 1 + kAfter, rows)), column_source, sum, sum_sq, +1);
        }
    }
    return out;
}

}  // namespace lattix
