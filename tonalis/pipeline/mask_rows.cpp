#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "pipeline/bit_rows.h"
#include "pipeline/parameters.h"
#include "pipeline/passes.h"
#include "platform/row_kernel.h"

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
    return cv::saturate_cast<std::uint8_t>(mean * (deviation * (kSauvolaK / kSauvolaRange) + (1 - kSauvolaK)));
}

// Moves column sums of values and squares down one row.
SCANTK_ROW_LOOP
void slide_columns(const std::uint8_t* leaving, const std::uint8_t* entering, int width, std::int32_t* sum,
                   std::int32_t* squares) {
    for (int x = 0; x < width; ++x) {
        const std::int32_t out = leaving[x];
        const std::int32_t in = entering[x];
        sum[x] += in - out;
        squares[x] += in * in - out * out;
    }
}

// Sums of 9 consecutive columns (of a row padded by 4 on each side) as sums
// of pairs, fours and eights: four additions a pixel instead of eight.
SCANTK_ROW_LOOP
void window_of_columns(const std::int32_t* columns, int width, std::int32_t* out, std::int32_t* pairs,
                       std::int32_t* fours) {
    for (int x = 0; x < width + 7; ++x) pairs[x] = columns[x] + columns[x + 1];
    for (int x = 0; x < width + 5; ++x) fours[x] = pairs[x] + pairs[x + 2];
    for (int x = 0; x < width; ++x) out[x] = fours[x] + fours[x + 4] + columns[x + 8];
}

// Column sums of the values and of their squares over the 9 rows of the
// window (rows outside the image replicate the nearest), with 4 replicated
// columns on each side for the horizontal sums.
class ColumnSums {
public:
    ColumnSums(const cv::Mat& image)
        : image_(image), sum_(static_cast<std::size_t>(image.cols) + 2 * kRadius), squares_(sum_.size()) {}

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
        platform::run_row_loop<slide_columns>(row(y - 1 - kRadius), row(y + kRadius), image_.cols,
                                              sum_.data() + kRadius, squares_.data() + kRadius);
        replicate_edges();
    }

    // Window sums of every pixel of the row, as sums of pairs, fours and
    // eights of columns (four additions a pixel instead of eight). `pairs`
    // and `fours` are scratch rows of the padded width.
    void window_sums(std::int32_t* sums, std::int32_t* squares, std::int32_t* pairs, std::int32_t* fours) const {
        horizontal(sum_.data(), sums, pairs, fours);
        horizontal(squares_.data(), squares, pairs, fours);
    }

private:
    void horizontal(const std::int32_t* columns, std::int32_t* out, std::int32_t* pairs, std::int32_t* fours) const {
        platform::run_row_loop<window_of_columns>(columns, image_.cols, out, pairs, fours);
    }

public:
private:
    const std::uint8_t* row(int y) const { return image_.ptr<std::uint8_t>(std::clamp(y, 0, image_.rows - 1)); }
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

// The fast form in single precision: the threshold is
// s * ((1 - k) / n + sqrt(n q - s^2) * k / (R n^2)), with the integer
// n q - s^2 exact. Its error stays below 1e-4 of a grey level (about six
// roundings of 2^-24 relative on values below 256); a pixel is paper when
// the threshold lies more than kMargin below grey - 1/2 (then the double
// threshold rounds below the grey level), ink when it lies more than
// kMargin above it, and unsure[x] marks it in between. Returns whether
// there is an unsure pixel.
constexpr float kMargin = 5e-4f;

SCANTK_ROW_LOOP
int fast_flags(const std::int32_t* sums, const std::int32_t* squares, const std::uint8_t* grey, int width,
               std::uint8_t* flags, std::uint8_t* unsure) {
    const float base = static_cast<float>((1 - kSauvolaK) / kCells);
    const float slope = static_cast<float>(kSauvolaK / (kSauvolaRange * kCells * kCells));
    int undecided = 0;
    for (int x = 0; x < width; ++x) {
        const std::int32_t spread = squares[x] * kCells - sums[x] * sums[x];
        const float t = static_cast<float>(sums[x]) * (std::sqrt(static_cast<float>(spread)) * slope + base);
        const float half = static_cast<float>(grey[x]) - 0.5f;
        const int paper = t < half - kMargin;
        const int ink = t > half + kMargin;
        flags[x] = static_cast<std::uint8_t>(paper);
        unsure[x] = static_cast<std::uint8_t>(1 - (paper | ink));
        undecided |= 1 - (paper | ink);
    }
    return undecided;
}

void row_flags(const std::int32_t* sums, const std::int32_t* squares, const std::uint8_t* grey, int width,
               std::uint8_t* flags, std::uint8_t* unsure) {
    if (!platform::run_row_loop<fast_flags>(sums, squares, grey, width, flags, unsure)) return;
    for (int x = 0; x < width; ++x) {
        if (unsure[x]) flags[x] = grey[x] > exact_threshold(sums[x], squares[x]);
    }
}

// Grey sum and count of the paper pixels among `count` (at most 2^16, so
// that 32 bits hold the sum).
SCANTK_ROW_LOOP
void paper_totals(const std::uint8_t* grey, const std::uint8_t* flags, int count, std::uint32_t& grey_sum,
                  std::uint32_t& paper) {
    std::uint32_t sum = 0, n = 0;
    for (int x = 0; x < count; ++x) {
        sum += grey[x] & static_cast<std::uint8_t>(-flags[x]);
        n += flags[x];
    }
    grey_sum = sum;
    paper = n;
}

}  // namespace

PaperTally mask_rows(const cv::Mat& boosted, int first, int end, const BitRows& mask) {
    const int width = boosted.cols;
    ColumnSums columns(boosted);
    std::vector<std::int32_t> sums(static_cast<std::size_t>(width));
    std::vector<std::int32_t> squares(sums.size());
    std::vector<std::uint8_t> flags(sums.size()), unsure(sums.size());
    std::vector<std::int32_t> pairs(sums.size() + kWindow), fours(pairs.size());
    PaperTally tally;
    for (int y = first; y < end; ++y) {
        if (y == first) {
            columns.start(y);
        } else {
            columns.advance(y);
        }
        columns.window_sums(sums.data(), squares.data(), pairs.data(), fours.data());
        const std::uint8_t* grey = boosted.ptr<std::uint8_t>(y);
        row_flags(sums.data(), squares.data(), grey, width, flags.data(), unsure.data());
        // 32-bit totals over pieces of 2^16 pixels cannot overflow.
        for (int piece = 0; piece < width; piece += 1 << 16) {
            std::uint32_t grey_sum = 0, count = 0;
            platform::run_row_loop<paper_totals>(grey + piece, flags.data() + piece, std::min(width - piece, 1 << 16),
                                                 grey_sum, count);
            tally.grey_sum += grey_sum;
            tally.count += count;
        }
        pack_flags(flags.data(), width, mask.row(y));
    }
    return tally;
}

}  // namespace tonalis
