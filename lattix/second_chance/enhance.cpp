#include "second_chance/enhance.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lattix {

std::array<int, 2> grey_percentiles(const common::GreyImage& image, double low, double high) {
    const std::size_t n = static_cast<std::size_t>(image.height) * static_cast<std::size_t>(image.width);
    // Four histograms filled in turn: a symbol is mostly a few greys, and
    // one histogram would wait on each increment of the same bin before
    // the next.
    std::array<std::array<std::size_t, 256>, 4> parts{};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++parts[0][image.pixels[i]];
        ++parts[1][image.pixels[i + 1]];
        ++parts[2][image.pixels[i + 2]];
        ++parts[3][image.pixels[i + 3]];
    }
    for (; i < n; ++i) ++parts[0][image.pixels[i]];
    std::array<std::size_t, 256> histogram{};
    for (std::size_t v = 0; v < 256; ++v) histogram[v] = parts[0][v] + parts[1][v] + parts[2][v] + parts[3][v];
    std::array<int, 2> out{0, 255};
    std::size_t seen = 0;
    bool low_set = false;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[static_cast<std::size_t>(v)];
        if (!low_set && static_cast<double>(seen) >= low * static_cast<double>(n)) {
            out[0] = v;
            low_set = true;
        }
        if (static_cast<double>(seen) >= high * static_cast<double>(n)) {
            out[1] = v;
            break;
        }
    }
    return out;
}

double margin_threshold(const common::GreyImage& image) {
    const std::array<int, 2> p = grey_percentiles(image, 0.1, 0.9);
    return p[1] - 0.3 * (p[1] - p[0]);
}

void unsharp_mask(common::GreyImage& image, double amount) {
    const int rows = image.height, cols = image.width;
    if (rows < 3 || cols < 3) return;
    const std::vector<std::uint8_t> src(image.pixels, image.pixels + static_cast<std::size_t>(rows) * cols);
    for (int y = 1; y + 1 < rows; ++y)
        for (int x = 1; x + 1 < cols; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) sum += src[static_cast<std::size_t>(y + dy) * cols + (x + dx)];
            const double v = src[static_cast<std::size_t>(y) * cols + x];
            const double sharpened = v + amount * (v - sum / 9.0);
            image.pixels[static_cast<std::size_t>(y) * cols + x] =
                static_cast<std::uint8_t>(std::clamp(std::lround(sharpened), 0L, 255L));
        }
}

void stretch_contrast(common::GreyImage& image) {
    const std::array<int, 2> p = grey_percentiles(image, 0.02, 0.98);
    if (p[1] <= p[0]) return;
    std::array<std::uint8_t, 256> map{};
    for (int v = 0; v < 256; ++v)
        map[static_cast<std::size_t>(v)] =
            static_cast<std::uint8_t>(std::clamp(std::lround(255.0 * (v - p[0]) / (p[1] - p[0])), 0L, 255L));
    const std::size_t n = static_cast<std::size_t>(image.height) * static_cast<std::size_t>(image.width);
    for (std::size_t i = 0; i < n; ++i) image.pixels[i] = map[image.pixels[i]];
}

namespace {

// The extreme of each window of `radius` either side along a line of n
// values `step` apart, by a monotonic queue: `better(a, b)` when a
// replaces b.
template <class Better>
void running_extreme(const std::uint8_t* in, std::uint8_t* out, int n, std::size_t step, int radius, Better better,
                     std::vector<int>& queue) {
    queue.clear();
    std::size_t head = 0;
    int added = 0;
    for (int i = 0; i < n; ++i) {
        for (; added < n && added <= i + radius; ++added) {
            const std::uint8_t v = in[static_cast<std::size_t>(added) * step];
            while (queue.size() > head && !better(in[static_cast<std::size_t>(queue.back()) * step], v))
                queue.pop_back();
            queue.push_back(added);
        }
        while (queue[head] < i - radius) ++head;
        out[static_cast<std::size_t>(i) * step] = in[static_cast<std::size_t>(queue[head]) * step];
    }
}

// The square-window extreme of the image: rows, then columns.
std::vector<std::uint8_t> window_extreme(const common::GreyImage& image, int radius, bool maximum) {
    const int rows = image.height, cols = image.width;
    const std::size_t w = static_cast<std::size_t>(cols);
    std::vector<std::uint8_t> across(static_cast<std::size_t>(rows) * w), out(across.size());
    std::vector<int> queue;
    const auto better = [maximum](std::uint8_t a, std::uint8_t b) { return maximum ? a > b : a < b; };
    for (int y = 0; y < rows; ++y)
        running_extreme(image.pixels + y * w, across.data() + y * w, cols, 1, radius, better, queue);
    for (int x = 0; x < cols; ++x) running_extreme(across.data() + x, out.data() + x, rows, w, radius, better, queue);
    return out;
}

}  // namespace

void normalise_local_contrast(common::GreyImage& image, int radius) {
    if (image.height < 1 || image.width < 1 || radius < 1) return;
    const std::vector<std::uint8_t> hi = window_extreme(image, radius, true);
    const std::vector<std::uint8_t> lo = window_extreme(image, radius, false);
    const std::size_t n = hi.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int range = hi[i] - lo[i];
        image.pixels[i] =
            range < 24
                ? 255
                : static_cast<std::uint8_t>(std::clamp((255 * (image.pixels[i] - lo[i]) + range / 2) / range, 0, 255));
    }
}

}  // namespace lattix
