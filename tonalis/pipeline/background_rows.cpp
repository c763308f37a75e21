#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pipeline/bit_rows.h"
#include "pipeline/exact_background.h"
#include "pipeline/parameters.h"
#include "pipeline/passes.h"
#include "platform/row_kernel.h"

namespace tonalis {
namespace {

constexpr int kRadius = kWindow / 2;

// The error of the single-precision surface: the kernel weights rounded to
// float and some twenty-two roundings of 2^-24 relative on values below 256
// stay below 3.5e-4 of a grey level (the double surface is within 1e-12 of
// the literal one); kMargin keeps well clear of it.
constexpr float kMargin = 1e-3f;

// The nine estimate rows blurred down the columns; symmetric taps added
// first, in integers.
SCANTK_ROW_LOOP
void blur_columns(const std::uint8_t* const* rows, const float* w, int width, float* out) {
    const float w0 = w[4], w1 = w[3], w2 = w[2], w3 = w[1], w4 = w[0];
    for (int x = 0; x < width; ++x) {
        const int p1 = rows[3][x] + rows[5][x];
        const int p2 = rows[2][x] + rows[6][x];
        const int p3 = rows[1][x] + rows[7][x];
        const int p4 = rows[0][x] + rows[8][x];
        out[x] = w0 * rows[4][x] + w1 * p1 + w2 * p2 + w3 * p3 + w4 * p4;
    }
}

// A row padded by 4 values on each side blurred along it.
SCANTK_ROW_LOOP
void blur_row(const float* column, const float* w, int width, float* out) {
    const float w0 = w[4], w1 = w[3], w2 = w[2], w3 = w[1], w4 = w[0];
    for (int x = 0; x < width; ++x) {
        const float* c = column + x;
        out[x] = w0 * c[0] + w1 * (c[-1] + c[1]) + w2 * (c[-2] + c[2]) + w3 * (c[-3] + c[3]) + w4 * (c[-4] + c[4]);
    }
}

// The fast surface of one row: the estimate blurred down the columns, then
// along the row, in single precision, symmetric taps added first.
class FastBlur {
public:
    explicit FastBlur(const ExactBackground& exact)
        : exact_(exact),
          width_(exact.boosted().cols),
          height_(exact.boosted().rows),
          taps_x_(exact.kernels().width_taps),
          taps_y_(exact.kernels().height_taps),
          estimate_(static_cast<std::size_t>(kWindow) * width_),
          column_(static_cast<std::size_t>(width_) + 2 * kRadius) {
        for (int i = 0; i < kWindow; ++i) {
            wx_[i] = i < taps_x_ ? static_cast<float>(exact.kernels().x.at<double>(i)) : 0.f;
            wy_[i] = i < taps_y_ ? static_cast<float>(exact.kernels().y.at<double>(i)) : 0.f;
        }
        for (int x = -kRadius; x < 0; ++x) {
            left_.push_back(cv::borderInterpolate(x, width_, cv::BORDER_REFLECT_101));
            right_.push_back(cv::borderInterpolate(width_ - 1 - x, width_, cv::BORDER_REFLECT_101));
        }
    }

    // B of row y into out (width values).
    void row(int y, float* out) {
        const int ry = taps_y_ / 2;
        const std::uint8_t* rows[kWindow];
        for (int j = 0; j < taps_y_; ++j) {
            rows[j] = estimate(cv::borderInterpolate(y + j - ry, height_, cv::BORDER_REFLECT_101));
        }
        float* column = column_.data() + kRadius;
        if (taps_y_ == 1) {
            for (int x = 0; x < width_; ++x) column[x] = rows[0][x];
        } else {
            platform::run_row_loop<blur_columns>(rows, wy_, width_, column);
        }
        if (taps_x_ == 1) {
            std::copy(column, column + width_, out);
            return;
        }
        for (int i = 0; i < kRadius; ++i) {
            column[-kRadius + i] = column[left_[static_cast<std::size_t>(i)]];
            column[width_ + kRadius - 1 - i] = column[right_[static_cast<std::size_t>(i)]];
        }
        platform::run_row_loop<blur_row>(column, wx_, width_, out);
    }

private:
    // Estimate row y, from a ring of the last nine rows made.
    const std::uint8_t* estimate(int y) {
        std::uint8_t* slot = estimate_.data() + static_cast<std::size_t>(y % kWindow) * width_;
        if (slot_row_[y % kWindow] != y) {
            exact_.estimate_row(y, slot);
            slot_row_[y % kWindow] = y;
        }
        return slot;
    }

    const ExactBackground& exact_;
    int width_, height_, taps_x_, taps_y_;
    float wx_[kWindow], wy_[kWindow];
    std::vector<std::uint8_t> estimate_;
    int slot_row_[kWindow] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<float> column_;
    std::vector<int> left_, right_;
};

// ink[x] = 0xff where the mask bit of pixel x is 0, else 0 (whole bytes:
// ink needs room for width rounded up to 8).
void expand_ink(const std::uint8_t* bits, int width, std::uint8_t* ink) {
    for (int x = 0; x < width; x += 8) {
        const std::uint64_t e = ~byte_mask(bits[x >> 3]);
        std::memcpy(ink + x, &e, 8);
    }
}

// The surface to 1/256 of a level.
SCANTK_ROW_LOOP
void store_surface(const float* values, int width, std::uint16_t* stored) {
    for (int x = 0; x < width; ++x) {
        stored[x] = static_cast<std::uint16_t>(std::clamp(values[x] * 256.f + 0.5f, 0.f, 65535.f));
    }
}

// The summed contrast max(round(B) - S, 0) of the ink pixels of `count`
// pixels (count <= 2^16, so 32 bits hold it); unsure[x] marks the ink
// pixels whose fast surface lies too near a half to round, and `undecided`
// is set when there is one.
SCANTK_ROW_LOOP
std::int32_t ink_contrast(const float* values, const std::uint8_t* grey, const std::uint8_t* ink, int count,
                          std::uint8_t* unsure, int& undecided) {
    std::int32_t sum = 0;
    int any = 0;
    for (int x = 0; x < count; ++x) {
        const float lifted = values[x] + 0.5f;
        const int level = static_cast<int>(lifted);  // the surface is never negative
        const float fraction = lifted - static_cast<float>(level);
        const int near = (fraction < kMargin) | (fraction > 1 - kMargin);
        const int is_ink = ink[x] & 1;
        sum += is_ink * std::max(level - static_cast<int>(grey[x]), 0);
        unsure[x] = static_cast<std::uint8_t>(is_ink & near);
        any |= is_ink & near;
    }
    undecided |= any;
    return sum;
}

// The answer's flags from the stored surface: 1 white, 0 black; unsure[x]
// marks the pixels the stored surface leaves undecided. Returns whether
// there is one.
SCANTK_ROW_LOOP
int decide_fast(const std::uint16_t* stored, const std::uint8_t* grey, int width, float scale, float margin,
                std::uint8_t* flags, std::uint8_t* unsure) {
    int undecided = 0;
    for (int x = 0; x < width; ++x) {
        const float distance = stored[x] * scale - (static_cast<float>(grey[x]) - 0.5f);
        const int lit = grey[x] != 0;
        const int below = distance < -margin;
        const int near = std::abs(distance) <= margin;
        flags[x] = static_cast<std::uint8_t>(lit & below);
        unsure[x] = static_cast<std::uint8_t>(lit & near);
        undecided |= lit & near;
    }
    return undecided;
}

// Calls mark(x) for every x < width with flags[x] != 0, skipping eight
// clear flags at a time.
template <class Mark>
void for_each_marked(const std::uint8_t* flags, int width, Mark mark) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, flags + x, 8);
        if (word == 0) continue;
        for (int i = 0; i < 8; ++i) {
            if (flags[x + i]) mark(x + i);
        }
    }
    for (; x < width; ++x) {
        if (flags[x]) mark(x);
    }
}

}  // namespace

std::int64_t background_rows(ExactBackground& exact, int first, int end, std::uint16_t* surface) {
    const int width = exact.boosted().cols;
    FastBlur blur(exact);
    std::vector<float> values(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(width) + 8);
    std::vector<std::uint8_t> unsure(static_cast<std::size_t>(width));
    std::int64_t contrast = 0;
    for (int y = first; y < end; ++y) {
        blur.row(y, values.data());
        const std::uint8_t* grey = exact.boosted().ptr<std::uint8_t>(y);
        std::uint16_t* stored = surface + static_cast<std::size_t>(y) * width;
        platform::run_row_loop<store_surface>(values.data(), width, stored);
        // The ink pixels' contrast, branch-free so that the compiler
        // vectorizes it; pixels whose surface lies too near a half for the
        // fast value to round are settled afterwards.
        expand_ink(exact.mask().row(y), width, ink.data());
        std::int64_t row_contrast = 0;
        int undecided = 0;
        // 32-bit sums over pieces of 2^16 pixels cannot overflow.
        for (int piece = 0; piece < width; piece += 1 << 16) {
            const int count = std::min(width - piece, 1 << 16);
            row_contrast += platform::run_row_loop<ink_contrast>(
                values.data() + piece, grey + piece, ink.data() + piece, count, unsure.data() + piece, undecided);
        }
        if (undecided) {
            for_each_marked(unsure.data(), width, [&](int x) {
                const int g = grey[x];
                row_contrast +=
                    std::max(exact.rounded(x, y) - g, 0) - std::max(static_cast<int>(values[x] + 0.5f) - g, 0);
            });
        }
        contrast += row_contrast;
    }
    return contrast;
}

void decide_rows(ExactBackground& exact, const std::uint16_t* surface, double factor, int first, int end,
                 const BitRows& out) {
    const int width = exact.boosted().cols;
    // The stored surface is within 1/512 of the fast one, which is within
    // 3.5e-4 of the exact one; the factor scales both errors.
    const float margin = static_cast<float>(4e-3 * std::max(1.0, std::abs(factor)));
    const float scale = static_cast<float>(factor / 256);
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> unsure(flags.size());
    for (int y = first; y < end; ++y) {
        const std::uint8_t* grey = exact.boosted().ptr<std::uint8_t>(y);
        const std::uint16_t* stored = surface + static_cast<std::size_t>(y) * width;
        const int undecided =
            platform::run_row_loop<decide_fast>(stored, grey, width, scale, margin, flags.data(), unsure.data());
        if (undecided) {
            for_each_marked(unsure.data(), width, [&](int x) { flags[x] = exact.white(x, y, factor); });
        }
        pack_flags(flags.data(), width, out.row(y));
    }
}

}  // namespace tonalis
