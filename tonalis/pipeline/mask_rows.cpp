#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <opencv2/core/hal/intrin.hpp>

#include "pipeline/bit_rows.h"
#include "pipeline/parameters.h"
#include "pipeline/passes.h"

namespace tonalis {
namespace {

constexpr int kRadius = kWindow / 2;
constexpr int kCells = kWindow * kWindow;

// The threshold from the window sums in double precision, the same
// operations in the same order as the literal chain's formula:
// mean * (deviation * k / R + (1 - k)), rounded to 8 bits.
int exact_threshold(std::int32_t sum, std::int32_t squares) {
    const double n = kCells;
    const double cell = (1.0 / kWindow) * (1.0 / kWindow);
    // n^2 times the variance: an integer below 2^53, so exact.
    const double spread = n * squares - static_cast<double>(sum) * sum;
    const double mean = sum * cell;
    const double deviation = std::sqrt(spread) / n;
    return cv::saturate_cast<std::uint8_t>(mean * (deviation * (kSauvolaK / kSauvolaRange) +
                                                   (1 - kSauvolaK)));
}

// Column sums of the values and of their squares over the 9 rows of the
// window (rows outside the image replicate the nearest), with 4 replicated
// columns on each side for the horizontal sums.
class ColumnSums {
public:
    ColumnSums(const cv::Mat& image)
        : image_(image), sum_(static_cast<std::size_t>(image.cols) + 2 * kRadius),
          squares_(sum_.size()) {}

    void start(int y) {
        std::fill(sum_.begin(), sum_.end(), 0);
        std::fill(squares_.begin(), squares_.end(), 0);
        for (int dy = -kRadius; dy <= kRadius; ++dy) {
            const std::uint8_t* p = row(y + dy);
            std::int32_t* sum = sum_.data() + kRadius;
            std::int32_t* squares = squares_.data() + kRadius;
            for (int x = 0; x < image_.cols; ++x) {
                const std::int32_t v = p[x];
                sum[x] += v;
                squares[x] += v * v;
            }
        }
        replicate_edges();
    }

    // From the window of row y - 1 to that of row y.
    void advance(int y) {
        const std::uint8_t* leaving = row(y - 1 - kRadius);
        const std::uint8_t* entering = row(y + kRadius);
        std::int32_t* sum = sum_.data() + kRadius;
        std::int32_t* squares = squares_.data() + kRadius;
        for (int x = 0; x < image_.cols; ++x) {
            const std::int32_t out = leaving[x];
            const std::int32_t in = entering[x];
            sum[x] += in - out;
            squares[x] += in * in - out * out;
        }
        replicate_edges();
    }

    // Window sums of every pixel of the row.
    void window_sums(std::int32_t* sums, std::int32_t* squares) const {
        const std::int32_t* cs = sum_.data();
        const std::int32_t* cq = squares_.data();
        for (int x = 0; x < image_.cols; ++x) {
            std::int32_t s = 0, q = 0;
            for (int i = 0; i < kWindow; ++i) {
                s += cs[x + i];
                q += cq[x + i];
            }
            sums[x] = s;
            squares[x] = q;
        }
    }

private:
    const std::uint8_t* row(int y) const {
        return image_.ptr<std::uint8_t>(std::clamp(y, 0, image_.rows - 1));
    }
    void replicate_edges() {
        const std::size_t last = kRadius + static_cast<std::size_t>(image_.cols) - 1;
        for (int i = 0; i < kRadius; ++i) {
            sum_[i] = sum_[kRadius];
            squares_[i] = squares_[kRadius];
            sum_[last + 1 + i] = sum_[last];
            squares_[last + 1 + i] = squares_[last];
        }
    }

    const cv::Mat& image_;
    std::vector<std::int32_t> sum_;
    std::vector<std::int32_t> squares_;
};

// Paper flags of pixels [x, end) by the double formula.
void exact_flags(const std::int32_t* sums, const std::int32_t* squares, const std::uint8_t* grey,
                 int x, int end, std::uint8_t* flags) {
    for (; x < end; ++x) flags[x] = grey[x] > exact_threshold(sums[x], squares[x]);
}

// The fast form, sixteen pixels at a time in single precision: the
// threshold is s * ((1 - k) / n + sqrt(n q - s^2) * k / (R n^2)), with the
// integer n q - s^2 exact. Its error stays below 1e-4 of a grey level (about
// six roundings of 2^-24 relative on values below 256); a pixel is paper
// when the threshold lies more than kMargin below grey - 1/2 (then the
// double threshold rounds below the grey level), ink when it lies more than
// kMargin above it. A block with any pixel in between is decided by the
// double formula.
constexpr float kMargin = 5e-4f;

void row_flags(const std::int32_t* sums, const std::int32_t* squares, const std::uint8_t* grey,
               int width, std::uint8_t* flags) {
    int x = 0;
#if CV_SIMD128
    const cv::v_int32x4 cells = cv::v_setall_s32(kCells);
    const cv::v_float32x4 base = cv::v_setall_f32(static_cast<float>((1 - kSauvolaK) / kCells));
    const cv::v_float32x4 slope =
        cv::v_setall_f32(static_cast<float>(kSauvolaK / (kSauvolaRange * kCells * kCells)));
    const cv::v_float32x4 low = cv::v_setall_f32(0.5f + kMargin);
    const cv::v_float32x4 high = cv::v_setall_f32(0.5f - kMargin);
    for (; x + 16 <= width; x += 16) {
        cv::v_uint16x8 grey_low, grey_high;
        cv::v_expand(cv::v_load(grey + x), grey_low, grey_high);
        cv::v_uint32x4 levels[4];
        cv::v_expand(grey_low, levels[0], levels[1]);
        cv::v_expand(grey_high, levels[2], levels[3]);
        cv::v_int32x4 paper[4], unsure[4];
        for (int i = 0; i < 4; ++i) {
            const cv::v_int32x4 s = cv::v_load(sums + x + 4 * i);
            const cv::v_int32x4 q = cv::v_load(squares + x + 4 * i);
            const cv::v_int32x4 spread = q * cells - s * s;
            const cv::v_float32x4 t =
                cv::v_cvt_f32(s) * cv::v_muladd(cv::v_sqrt(cv::v_cvt_f32(spread)), slope, base);
            const cv::v_float32x4 g = cv::v_cvt_f32(cv::v_reinterpret_as_s32(levels[i]));
            const cv::v_float32x4 is_paper = t < g - low;
            const cv::v_float32x4 is_ink = t > g - high;
            paper[i] = cv::v_reinterpret_as_s32(is_paper);
            unsure[i] = cv::v_reinterpret_as_s32(~(is_paper | is_ink));
        }
        const cv::v_int16x8 u0 = cv::v_pack(unsure[0], unsure[1]);
        const cv::v_int16x8 u1 = cv::v_pack(unsure[2], unsure[3]);
        if (cv::v_check_any(cv::v_pack(u0, u1))) {
            exact_flags(sums, squares, grey, x, x + 16, flags);
            continue;
        }
        const cv::v_int16x8 p0 = cv::v_pack(paper[0], paper[1]);
        const cv::v_int16x8 p1 = cv::v_pack(paper[2], paper[3]);
        // Flags 0 or 1.
        cv::v_store(flags + x, cv::v_reinterpret_as_u8(cv::v_pack(p0, p1)) & cv::v_setall_u8(1));
    }
#endif
    exact_flags(sums, squares, grey, x, width, flags);
}

}  // namespace

PaperTally mask_rows(const cv::Mat& boosted, int first, int end, const BitRows& mask) {
    const int width = boosted.cols;
    ColumnSums columns(boosted);
    std::vector<std::int32_t> sums(static_cast<std::size_t>(width));
    std::vector<std::int32_t> squares(sums.size());
    std::vector<std::uint8_t> flags(sums.size());
    PaperTally tally;
    for (int y = first; y < end; ++y) {
        if (y == first) {
            columns.start(y);
        } else {
            columns.advance(y);
        }
        columns.window_sums(sums.data(), squares.data());
        const std::uint8_t* grey = boosted.ptr<std::uint8_t>(y);
        row_flags(sums.data(), squares.data(), grey, width, flags.data());
        // 32-bit totals over pieces of 2^16 pixels (no overflow), so that
        // the compiler vectorizes the sums.
        for (int piece = 0; piece < width; piece += 1 << 16) {
            const int piece_end = std::min(width, piece + (1 << 16));
            std::uint32_t grey_sum = 0;
            std::uint32_t count = 0;
            for (int x = piece; x < piece_end; ++x) {
                grey_sum += grey[x] & static_cast<std::uint8_t>(-flags[x]);
                count += flags[x];
            }
            tally.grey_sum += grey_sum;
            tally.count += count;
        }
        pack_flags(flags.data(), width, mask.row(y));
    }
    return tally;
}

}  // namespace tonalis
