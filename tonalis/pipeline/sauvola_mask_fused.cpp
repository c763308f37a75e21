#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// One mask row from the window sums of its pixels; returns the paper totals.
PaperTally mask_row(const MaskRule& rule, const ColumnSums& columns, const std::uint8_t* grey,
                    std::uint8_t* mask, int width) {
    const std::int64_t n = static_cast<std::int64_t>(rule.window) * rule.window;
    const std::int32_t* col_sum = columns.sums();
    const std::int32_t* col_sq = columns.squares();
    std::int64_t sum = 0;
    std::int64_t squares = 0;
    for (int i = 0; i < rule.window; ++i) {
        sum += col_sum[i];
        squares += col_sq[i];
    }
    PaperTally tally;
    for (int x = 0; x < width; ++x) {
        // n^2 times the variance, exact; its root over n is the deviation.
        const std::int64_t spread = n * squares - sum * sum;
        const double mean = static_cast<double>(sum) * rule.cell;
        const double deviation = std::sqrt(static_cast<double>(spread)) / static_cast<double>(n);
        const double threshold = mean * (deviation * rule.scale + rule.shift);
        const std::uint8_t t = cv::saturate_cast<std::uint8_t>(threshold);
        const bool paper = grey[x] > t;
        mask[x] = paper ? 255 : 0;
        tally.grey_sum += paper ? grey[x] : 0;
        tally.count += paper ? 1 : 0;
        if (x + 1 == width) break;
        sum += col_sum[x + rule.window] - col_sum[x];
        squares += col_sq[x + rule.window] - col_sq[x];
    }
    return tally;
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
        PaperTally strip_tally;
        for (int y = first; y < end; ++y) {
            if (y == first) {
                columns.start(y);
            } else {
                columns.advance(y);
            }
            columns.replicate_edges();
            const PaperTally row = mask_row(rule, columns, grey.ptr<std::uint8_t>(y),
                                            mask.ptr<std::uint8_t>(y), grey.cols);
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
