#include "plain_model.h"

#include <algorithm>
#include <cmath>

namespace tonalis_test {

int round_to_byte(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);  // default mode: ties to even
    return static_cast<int>(std::clamp(r, 0.0, 255.0));
}

namespace {

int replicate(int i, int n) { return std::clamp(i, 0, n - 1); }

int reflect101(int i, int n) {
    if (n == 1) return 0;
    while (i < 0 || i >= n) i = i < 0 ? -i : 2 * (n - 1) - i;
    return i;
}

}  // namespace

PlainResult plain_binarize(const cv::Mat& grey) {
    const int w = grey.cols;
    const int h = grey.rows;
    auto at = [w](const cv::Mat& m, int x, int y) { return m.data[y * w + x]; };
    PlainResult out;
    const cv::Mat src = grey.clone();

    // Contrast boost: 5 x 5 maximum over the pixels inside the image.
    out.boosted = cv::Mat(h, w, CV_8UC1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int top = 0;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && xx < w && yy >= 0 && yy < h) top = std::max<int>(top, at(src, xx, yy));
                }
            }
            const int s = at(src, x, y);
            const int lift = round_to_byte(0.2 * top - 0.2 * s);
            out.boosted.data[y * w + x] = static_cast<std::uint8_t>(std::max(s - lift, 0));
        }
    }
    const cv::Mat& S = out.boosted;

    // Local mean and deviation, 9 x 9, replicated border; Sauvola mask.
    out.mask = cv::Mat(h, w, CV_8UC1);
    out.mask_value.resize(static_cast<std::size_t>(w) * h);
    double paper_sum = 0, paper_count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double sum = 0, squares = 0;
            for (int dy = -4; dy <= 4; ++dy) {
                for (int dx = -4; dx <= 4; ++dx) {
                    const double v = at(S, replicate(x + dx, w), replicate(y + dy, h));
                    sum += v;
                    squares += v * v;
                }
            }
            const double mean = sum / 81;
            const double variance = std::max(squares / 81 - mean * mean, 0.0);
            const double deviation = std::sqrt(variance);
            const double t = mean * (1 + 0.2 * (deviation / 128 - 1));
            out.mask_value[y * w + x] = t;
            const bool paper = at(S, x, y) > round_to_byte(t);
            out.mask.data[y * w + x] = paper ? 255 : 0;
            if (paper) {
                paper_sum += at(S, x, y);
                paper_count += 1;
            }
        }
    }
    out.paper_mean = paper_count > 0 ? static_cast<int>(std::floor(paper_sum / paper_count)) : 0;

    // Background estimate and its 9 x 9 Gaussian blur (reflect-101), the
    // kernel from the documented formula with sigma derived from the size.
    const double sigma = 0.3 * ((9 - 1) * 0.5 - 1) + 0.8;
    double kernel[9];
    double total = 0;
    for (int i = 0; i < 9; ++i) {
        kernel[i] = std::exp(-((i - 4) * (i - 4)) / (2 * sigma * sigma));
        total += kernel[i];
    }
    for (double& k : kernel) k /= total;
    auto estimate = [&](int x, int y) {
        return out.mask.data[y * w + x] ? static_cast<double>(at(S, x, y)) : out.paper_mean;
    };
    out.background.resize(static_cast<std::size_t>(w) * h);
    double ink_sum = 0, ink_count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double b = 0;
            for (int j = 0; j < 9; ++j) {
                for (int i = 0; i < 9; ++i) {
                    b += kernel[j] * kernel[i] * estimate(reflect101(x + i - 4, w), reflect101(y + j - 4, h));
                }
            }
            out.background[y * w + x] = b;
            if (!out.mask.data[y * w + x]) {
                ink_sum += std::max(round_to_byte(b) - at(S, x, y), 0);
                ink_count += 1;
            }
        }
    }
    out.ink_contrast = ink_count > 0 ? static_cast<int>(std::floor(ink_sum / ink_count)) : 0;

    // Final threshold against the background.
    out.decision = cv::Mat(h, w, CV_8UC1);
    out.final_value.assign(static_cast<std::size_t>(w) * h, 0.0);
    const double factor = out.paper_mean > 0 ? 1.0 - out.ink_contrast * 0.5 / out.paper_mean : 0.0;
    for (int i = 0; i < w * h; ++i) {
        out.final_value[i] = out.background[i] * factor;
        out.decision.data[i] = S.data[i] > round_to_byte(out.final_value[i]) ? 255 : 0;
    }
    return out;
}

}  // namespace tonalis_test
