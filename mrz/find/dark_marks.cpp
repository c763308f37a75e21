#include "find/dark_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace mrz {

namespace {

// The finder's working resolution, about this many pixels per mm.
constexpr double kWorkingDotsPerMm = 150 / 25.4;
// The neighbourhood a pixel is judged against: about two lines high.
constexpr double kNeighbourhoodMm = 2.5;
// Local thresholding: darker than the neighbourhood's mean lowered by this
// share where its contrast is low, and by at least kLeastStep levels.
constexpr double kContrastWeight = 0.2;
constexpr double kLeastStep = 10;
constexpr std::size_t kBlock = 4;
// A character's box: its longer side (a digit is 2.8 mm high, more when
// turned or spread), its shorter side (a 1 is 1.1 mm wide), and the share
// of the box its ink fills at most.
constexpr double kLongestMm = 3.9;
constexpr double kShortestLongSideMm = 1.5;
constexpr double kNarrowestMm = 0.3;
constexpr double kFullest = 0.9;

struct Working {
    int width = 0, height = 0, factor = 1;
    std::vector<std::uint8_t> grey;  // top-down
};

// The page averaged over factor x factor blocks.
Working working_copy(const PageView& page) {
    Working w;
    // A block never spans more than the page, so each block sums pixels
    // that are there even on a page smaller than one block.
    const int blocks_fit = std::max(1, std::min(page.grey.width, page.grey.height));
    w.factor = std::clamp(static_cast<int>(std::lround(page.dots_per_mm / kWorkingDotsPerMm)), 1, blocks_fit);
    w.width = std::max(1, page.grey.width / w.factor);
    w.height = std::max(1, page.grey.height / w.factor);
    w.grey.assign(static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height), 255);
    const int f = w.factor;
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w.width));
    for (int y = 0; y < w.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int fy = 0; fy < f; ++fy) {
            const std::uint8_t* row = page.row(y * f + fy);
            for (int x = 0; x < w.width; ++x) {
                std::uint32_t block = 0;
                for (int fx = 0; fx < f; ++fx) block += row[x * f + fx];
                sums[static_cast<std::size_t>(x)] += block;
            }
        }
        const std::uint32_t count = static_cast<std::uint32_t>(f * f);
        std::uint8_t* out = &w.grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(w.width)];
        for (int x = 0; x < w.width; ++x) out[x] = static_cast<std::uint8_t>(sums[static_cast<std::size_t>(x)] / count);
    }
    return w;
}

// 1 where a pixel is darker than its neighbourhood allows. One threshold
// serves each block of kBlock x kBlock pixels, from the grey and contrast
// of the blocks around it (the neighbourhood is many blocks wide).
std::vector<std::uint8_t> dark_pixels(const Working& w, int radius) {
    const std::size_t W = static_cast<std::size_t>(w.width), H = static_cast<std::size_t>(w.height);
    const std::size_t BW = (W + kBlock - 1) / kBlock, BH = (H + kBlock - 1) / kBlock;
    // Sums of the values and of their squares over the blocks, then over
    // every rectangle of blocks from the top left.
    std::vector<std::uint64_t> sum((BW + 1) * (BH + 1), 0), squares((BW + 1) * (BH + 1), 0),
        count((BW + 1) * (BH + 1), 0);
    for (std::size_t y = 0; y < H; ++y)
        for (std::size_t x = 0; x < W; ++x) {
            const std::uint64_t v = w.grey[y * W + x];
            const std::size_t i = (y / kBlock + 1) * (BW + 1) + x / kBlock + 1;
            sum[i] += v;
            squares[i] += v * v;
            ++count[i];
        }
    for (auto* t : {&sum, &squares, &count})
        for (std::size_t by = 1; by <= BH; ++by)
            for (std::size_t bx = 1; bx <= BW; ++bx) {
                std::vector<std::uint64_t>& a = *t;
                a[by * (BW + 1) + bx] +=
                    a[(by - 1) * (BW + 1) + bx] + a[by * (BW + 1) + bx - 1] - a[(by - 1) * (BW + 1) + bx - 1];
            }
    const std::size_t r = std::max<std::size_t>(1, static_cast<std::size_t>(radius) / kBlock);
    std::vector<std::uint8_t> dark(W * H, 0);
    for (std::size_t by = 0; by < BH; ++by) {
        const std::size_t y0 = by > r ? by - r : 0, y1 = std::min(BH, by + r + 1);
        for (std::size_t bx = 0; bx < BW; ++bx) {
            const std::size_t x0 = bx > r ? bx - r : 0, x1 = std::min(BW, bx + r + 1);
            const auto box = [&](const std::vector<std::uint64_t>& t) {
                return static_cast<double>(t[y1 * (BW + 1) + x1] + t[y0 * (BW + 1) + x0] - t[y0 * (BW + 1) + x1] -
                                           t[y1 * (BW + 1) + x0]);
            };
            const double n = box(count);
            const double mean = box(sum) / n;
            const double deviation = std::sqrt(std::max(0.0, box(squares) / n - mean * mean));
            const double threshold = std::min(mean * (1 + kContrastWeight * (deviation / 128 - 1)), mean - kLeastStep);
            const std::uint8_t level = static_cast<std::uint8_t>(std::clamp(std::ceil(threshold), 0.0, 255.0));
            for (std::size_t y = by * kBlock; y < std::min(H, (by + 1) * kBlock); ++y)
                for (std::size_t x = bx * kBlock; x < std::min(W, (bx + 1) * kBlock); ++x)
                    dark[y * W + x] = w.grey[y * W + x] < level ? 1 : 0;
        }
    }
    return dark;
}

std::uint32_t root(std::vector<std::uint32_t>& parent, std::uint32_t a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    std::uint32_t pixels = 0;
};

// The boxes of the 8-connected dark parts.
std::vector<Box> dark_parts(const std::vector<std::uint8_t>& dark, int width, int height) {
    const std::size_t W = static_cast<std::size_t>(width);
    std::vector<std::uint32_t> label(dark.size(), 0);
    std::vector<std::uint32_t> parent(1, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x);
            if (!dark[i]) continue;
            std::uint32_t found = 0;
            const int dxs[4] = {-1, -1, 0, 1}, dys[4] = {0, -1, -1, -1};
            for (int n = 0; n < 4; ++n) {
                const int nx = x + dxs[n], ny = y + dys[n];
                if (nx < 0 || ny < 0 || nx >= width) continue;
                const std::uint32_t other = label[static_cast<std::size_t>(ny) * W + static_cast<std::size_t>(nx)];
                if (other == 0) continue;
                if (found == 0) {
                    found = other;
                } else {
                    const std::uint32_t a = root(parent, found), b = root(parent, other);
                    if (a != b) parent[std::max(a, b)] = std::min(a, b);
                }
            }
            if (found == 0) {
                found = static_cast<std::uint32_t>(parent.size());
                parent.push_back(found);
            }
            label[i] = found;
        }
    std::vector<std::uint32_t> index(parent.size(), 0);
    std::vector<Box> boxes;
    for (std::uint32_t l = 1; l < parent.size(); ++l) {
        const std::uint32_t r = root(parent, l);
        if (r == l) {
            index[l] = static_cast<std::uint32_t>(boxes.size());
            boxes.emplace_back();
        } else {
            index[l] = index[r];
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t l = label[static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)];
            if (l == 0) continue;
            Box& b = boxes[index[l]];
            b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            ++b.pixels;
        }
    return boxes;
}

}  // namespace

std::vector<Mark> dark_marks(const PageView& page) {
    const Working w = working_copy(page);
    const double per_mm = page.dots_per_mm / w.factor;
    const int radius = std::max(2, static_cast<int>(std::lround(kNeighbourhoodMm * per_mm)));
    const std::vector<std::uint8_t> dark = dark_pixels(w, radius);
    std::vector<Mark> marks;
    for (const Box& b : dark_parts(dark, w.width, w.height)) {
        const double bw = b.x1 - b.x0 + 1, bh = b.y1 - b.y0 + 1;
        const double longer = std::max(bw, bh) / per_mm, shorter = std::min(bw, bh) / per_mm;
        if (longer > kLongestMm || longer < kShortestLongSideMm || shorter < kNarrowestMm) continue;
        if (b.pixels > kFullest * bw * bh) continue;
        const double f = w.factor;
        marks.push_back({(b.x0 + b.x1 + 1) * 0.5 * f - 0.5, (b.y0 + b.y1 + 1) * 0.5 * f - 0.5, std::max(bw, bh) * f});
    }
    return marks;
}

}  // namespace mrz
