#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <opencv2/core/hal/intrin.hpp>

#include "pipeline/fused_stages.h"
#include "pipeline/row_strips.h"

namespace tonalis {
namespace {

// Column sums of grey values and of their squares over `window` rows
// (rows outside the image replicate the nearest one), kept padded by
// `radius` replicated columns on each side for the horizontal pass.
class ColumnSums {
public:
    ColumnSums(const cv::Mat& grey, int window)
        : grey_(grey), radius_(window / 2),
          sum_(static_cast<std::size_t>(grey.cols) + 2 * radius_),
          squares_(sum_.size()) {}

    // Starts the sums for the window centred on row y.
    void start(int y) {
        std::fill(sum_.begin(), sum_.end(), 0);
        std::fill(squares_.begin(), squares_.end(), 0);
        for (int dy = -radius_; dy <= radius_; ++dy) add_row(y + dy);
    }

    // Moves the window from row y - 1 to row y.
    void advance(int y) {
        const std::uint8_t* leaving = row(y - 1 - radius_);
        const std::uint8_t* entering = row(y + radius_);
        std::int32_t* sum = sum_.data() + radius_;
        std::int32_t* squares = squares_.data() + radius_;
        for (int x = 0; x < grey_.cols; ++x) {
            const std::int32_t out = leaving[x];
            const std::int32_t in = entering[x];
            sum[x] += in - out;
            squares[x] += in * in - out * out;
        }
    }

    // Fills the padding columns from the edge columns.
    void replicate_edges() {
        const std::size_t last = radius_ + static_cast<std::size_t>(grey_.cols) - 1;
        for (int i = 0; i < radius_; ++i) {
            sum_[i] = sum_[radius_];
            squares_[i] = squares_[radius_];
            sum_[last + 1 + i] = sum_[last];
            squares_[last + 1 + i] = squares_[last];
        }
    }

    const std::int32_t* sums() const { return sum_.data(); }
    const std::int32_t* squares() const { return squares_.data(); }

private:
    const std::uint8_t* row(int y) const {
        return grey_.ptr<std::uint8_t>(std::clamp(y, 0, grey_.rows - 1));
    }
    void add_row(int y) {
        const std::uint8_t* p = row(y);
        for (int x = 0; x < grey_.cols; ++x) {
            const std::int32_t v = p[x];
            sum_[radius_ + x] += v;
            squares_[radius_ + x] += v * v;
        }
    }

    const cv::Mat& grey_;
    int radius_;
    std::vector<std::int32_t> sum_;
    std::vector<std::int32_t> squares_;
};

struct MaskRule {
    int window;
    double cell;   // (1/window) * (1/window), the weight of the mean filter
    double scale;  // k / R
    double shift;  // 1 - k
};

// The threshold of one pixel from its window sums, rounded to 8 bits.
inline int mask_threshold(const MaskRule& rule, double sum, double squares) {
    const double n = static_cast<double>(rule.window) * rule.window;
    // n^2 times the variance: integers below 2^53, so exact.
    const double spread = n * squares - sum * sum;
    const double mean = sum * rule.cell;
    const double deviation = std::sqrt(spread) / n;
    return cv::saturate_cast<std::uint8_t>(mean * (deviation * rule.scale + rule.shift));
}

// One mask row from the column sums of its windows; returns the paper
// totals. `sums`, `squares` and `thresholds` are scratch rows of the
// image's width.
PaperTally mask_row(const MaskRule& rule, const ColumnSums& columns, const std::uint8_t* grey,
                    std::uint8_t* mask, int width, std::int32_t* sums, std::int32_t* squares,
                    std::int32_t* thresholds) {
    const std::int32_t* col_sum = columns.sums();
    const std::int32_t* col_sq = columns.squares();
    std::int32_t sum = 0;
    std::int32_t square = 0;
    for (int i = 0; i < rule.window; ++i) {
        sum += col_sum[i];
        square += col_sq[i];
    }
    sums[0] = sum;
    squares[0] = square;
    for (int x = 1; x < width; ++x) {
        sum += col_sum[x + rule.window - 1] - col_sum[x - 1];
        square += col_sq[x + rule.window - 1] - col_sq[x - 1];
        sums[x] = sum;
        squares[x] = square;
    }

    // The thresholds, two pixels per vector: the same IEEE operations in
    // the same order as mask_threshold, so the same values.
    int x = 0;
#if CV_SIMD128_64F
    const double n_scalar = static_cast<double>(rule.window) * rule.window;
    const cv::v_float64x2 n = cv::v_setall_f64(n_scalar);
    const cv::v_float64x2 cell = cv::v_setall_f64(rule.cell);
    const cv::v_float64x2 scale = cv::v_setall_f64(rule.scale);
    const cv::v_float64x2 shift = cv::v_setall_f64(rule.shift);
    for (; x + 4 <= width; x += 4) {
        const cv::v_int32x4 s4 = cv::v_load(sums + x);
        const cv::v_int32x4 q4 = cv::v_load(squares + x);
        cv::v_float64x2 t[2];
        for (int half = 0; half < 2; ++half) {
            const cv::v_float64x2 s = half == 0 ? cv::v_cvt_f64(s4) : cv::v_cvt_f64_high(s4);
            const cv::v_float64x2 q = half == 0 ? cv::v_cvt_f64(q4) : cv::v_cvt_f64_high(q4);
            const cv::v_float64x2 spread = n * q - s * s;
            const cv::v_float64x2 mean = s * cell;
            const cv::v_float64x2 deviation = cv::v_sqrt(spread) / n;
            t[half] = mean * (deviation * scale + shift);
        }
        // Nearest with ties to even, like saturate_cast; the thresholds lie
        // within 0..255, so no saturation is needed.
        cv::v_store(thresholds + x, cv::v_round(t[0], t[1]));
    }
#endif
    for (; x < width; ++x) thresholds[x] = mask_threshold(rule, sums[x], squares[x]);

    std::int64_t paper_sum = 0;
    std::int64_t paper_count = 0;
    for (int i = 0; i < width; ++i) {
        const bool paper = grey[i] > thresholds[i];
        mask[i] = paper ? 255 : 0;
        paper_sum += paper ? grey[i] : 0;
        paper_count += paper;
    }
    return {paper_sum, paper_count};
}

}  // namespace

cv::Mat sauvola_mask_fused(const cv::Mat& grey, int window, double range, double k,
                           PaperTally& tally) {
    tally = PaperTally{};
    // Window sums are kept in 32 bits: at most 81 squares of 255.
    if (grey.empty() || grey.type() != CV_8UC1 || window < 1 || window > 9 || window % 2 == 0) {
        return {};
    }
    cv::Mat mask(grey.size(), CV_8UC1);
    const MaskRule rule{window, (1.0 / window) * (1.0 / window), k / range, 1 - k};
    std::vector<PaperTally> strip_tallies(static_cast<std::size_t>(strip_count(grey.rows)));
    for_each_strip(grey.rows, [&](int first, int end, int strip) {
        ColumnSums columns(grey, window);
        std::vector<std::int32_t> sums(static_cast<std::size_t>(grey.cols));
        std::vector<std::int32_t> squares(sums.size());
        std::vector<std::int32_t> thresholds(sums.size());
        PaperTally strip_tally;
        for (int y = first; y < end; ++y) {
            if (y == first) {
                columns.start(y);
            } else {
                columns.advance(y);
            }
            columns.replicate_edges();
            const PaperTally row = mask_row(rule, columns, grey.ptr<std::uint8_t>(y),
                                            mask.ptr<std::uint8_t>(y), grey.cols, sums.data(),
                                            squares.data(), thresholds.data());
            strip_tally.grey_sum += row.grey_sum;
            strip_tally.count += row.count;
        }
        strip_tallies[static_cast<std::size_t>(strip)] = strip_tally;
    });
    for (const PaperTally& t : strip_tallies) {
        tally.grey_sum += t.grey_sum;
        tally.count += t.count;
    }
    return mask;
}

}  // namespace tonalis
