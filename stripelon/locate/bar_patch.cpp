#include "locate/bar_patch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/row_kernel.h"

namespace stripelon {
namespace {

// Block side: fine enough that the light between two lines of text fills
// a row of blocks, coarse enough to hold a few elements of 1 px modules.
constexpr float kBlockMm = 0.635f;
constexpr int kSmallestBlock = 3;
// The gradient sums of a block stay within 32 bits up to this side (each
// pixel adds at most 510 squared): finer pages are not judged.
constexpr int kLargestBlock = 64;
constexpr float kShortestBarsMm = 4.0f;
constexpr float kNarrowestPatchMm = 5.0f;
// A block's parallel edges are the energy of its gradients in their main
// direction beyond that across it. A block starts a patch when that is at
// least 3 times the paper's noise and half its energy, and carries one on
// at 1.5 times and 0.3 of it (thermal print of 20 grey levels under noise
// gives both kinds side by side). A block of less energy than 4 times the
// noise is blank: the inside of a wide bar, or its light.
constexpr float kStartOverNoise = 3.0f, kStartShare = 0.5f;
constexpr float kCarryOverNoise = 1.5f, kCarryShare = 0.3f;
constexpr float kBlankOverNoise = 4.0f;
// The noise: the quarter of the blocks with the least energy across their
// main direction are taken as paper.
constexpr float kNoiseQuantile = 0.25f;
constexpr int kNoiseRowStep = 8;
// Two blocks run one way when their edges are within 25 degrees: the
// cosine of the doubled angle between them is at least cos 50 degrees.
constexpr float kSameDirection = 0.643f;
// Blank a patch may hold in a row across its edges: the wide bars and
// spaces of modules up to 2 mm (4 modules), and at least two blocks.
constexpr float kMostBlankMm = 8.0f;
constexpr int kFewestBlankBlocks = 2;
// A patch holds dozens of blocks: searches start from every other block of
// every other row.
constexpr int kStartStep = 2;

enum class Kind : std::uint8_t { kOther, kBlank, kCarries, kStarts };

struct Block {
    Kind kind = Kind::kOther;
    // Whether a run of parallel blocks kShortestBarsMm long passes through
    // it, worked out when first asked.
    enum class Length : std::uint8_t { kUnknown, kShort, kLong } length = Length::kUnknown;
    float ux = 0.0f, uy = 0.0f;  // the doubled angle of its gradients' main direction
};

// The page's blocks, each row of blocks measured when the search comes
// near it: a page that shows bars near its middle is seldom measured
// whole.
struct Grid {
    common::GreyView page{};
    int side = 0;            // pixels per block
    float per_pixel = 0.0f;  // 1 / side
    int across = 0, down = 0;
    float noise = 0.0f;
    std::vector<Block> blocks;
    std::vector<std::int32_t> sums;           // per block its three gradient sums
    std::vector<std::uint8_t> summed, known;  // per row of blocks
    std::vector<std::int32_t> xx, yy, xy;     // per column of a row of blocks
    // The index of the block holding pixel (x, y), its row of blocks
    // measured, or -1 off the grid.
    long index(float x, float y) {
        if (x < 0.0f || y < 0.0f) return -1;
        const auto bx = static_cast<long>(x * per_pixel), by = static_cast<long>(y * per_pixel);
        if (bx >= across || by >= down) return -1;
        if (known[static_cast<std::size_t>(by)] == 0) classify_row(static_cast<int>(by));
        return by * across + bx;
    }
    float centre_x(long i) const { return (static_cast<float>(i % across) + 0.5f) * static_cast<float>(side); }
    float centre_y(long i) const { return (static_cast<float>(i / across) + 0.5f) * static_cast<float>(side); }
    Block& block(long i) { return blocks[static_cast<std::size_t>(i)]; }
    void classify_row(int by);
};

bool runs_along(const Block& a, const Block& b) { return a.ux * b.ux + a.uy * b.uy >= kSameDirection; }
bool parallel(const Block& b) { return b.kind == Kind::kStarts || b.kind == Kind::kCarries; }

// Adds the squared gradients of the 2 x 2 means at columns 0 .. n - 1 of
// row r and the row d after it (n + 1 columns read), and their product.
SCANTK_ROW_LOOP
void add_row_gradients(const std::uint8_t* r, const std::uint8_t* d, std::size_t n, std::int32_t* xx, std::int32_t* yy,
                       std::int32_t* xy) {
    for (std::size_t x = 0; x < n; ++x) {
        const int gx = (r[x + 1] + d[x + 1]) - (r[x] + d[x]);
        const int gy = (d[x] + d[x + 1]) - (r[x] + r[x + 1]);
        xx[x] += gx * gx;
        yy[x] += gy * gy;
        xy[x] += gx * gy;
    }
}

// The sums of the squared gradients and their product in each block of
// row `by`, from the gradients of 2 x 2 means (half the noise of single
// pixels), each pixel row with the next: summed down each column first, so
// that the rows of pixels are plain loops over the columns.
void sum_row(Grid& g, int by) {
    const auto used = static_cast<std::size_t>(g.across) * static_cast<std::size_t>(g.side);
    std::fill(g.xx.begin(), g.xx.end(), 0);
    std::fill(g.yy.begin(), g.yy.end(), 0);
    std::fill(g.xy.begin(), g.xy.end(), 0);
    const std::size_t step = g.page.row_step();
    for (int y = by * g.side; y < (by + 1) * g.side; ++y) {
        const std::uint8_t* r = g.page.pixels + static_cast<std::size_t>(y) * step;
        platform::run_row_loop<add_row_gradients>(r, r + step, used, g.xx.data(), g.yy.data(), g.xy.data());
    }
    std::int32_t* row = g.sums.data() + 3 * static_cast<std::size_t>(by) * static_cast<std::size_t>(g.across);
    for (int bx = 0; bx < g.across; ++bx) {
        std::int32_t a = 0, b = 0, c = 0;
        for (auto x = static_cast<std::size_t>(bx * g.side); x < static_cast<std::size_t>((bx + 1) * g.side); ++x) {
            a += g.xx[x];
            b += g.yy[x];
            c += g.xy[x];
        }
        row[3 * bx] = a;
        row[3 * bx + 1] = b;
        row[3 * bx + 2] = c;
    }
    g.summed[static_cast<std::size_t>(by)] = 1;
}

// A block's energy across its gradients' main direction (the smaller
// eigenvalue of its sums), the energy beyond that along it, and its whole
// energy.
struct Energies {
    float across, beyond, whole;
};

Energies energies_of(const std::int32_t* sum) {
    const auto sxx = static_cast<float>(sum[0]), syy = static_cast<float>(sum[1]), sxy = static_cast<float>(sum[2]);
    const float beyond = std::sqrt((sxx - syy) * (sxx - syy) + 4.0f * sxy * sxy);
    return {0.5f * (sxx + syy - beyond), beyond, sxx + syy};
}

// The paper's noise from every few rows of blocks.
void measure_noise(Grid& g) {
    std::vector<float> across;
    for (int by = 0; by < g.down; by += kNoiseRowStep) {
        sum_row(g, by);
        const std::int32_t* row = g.sums.data() + 3 * static_cast<std::size_t>(by) * static_cast<std::size_t>(g.across);
        for (int bx = 0; bx < g.across; ++bx) across.push_back(energies_of(row + 3 * bx).across);
    }
    const auto quantile = static_cast<std::size_t>(kNoiseQuantile * static_cast<float>(across.size()));
    std::nth_element(across.begin(), across.begin() + static_cast<long>(quantile), across.end());
    // At least one level of noise per pixel, so that a clean render's paper
    // of no noise at all does not make every faint edge count.
    g.noise = std::max(across[quantile], static_cast<float>(g.side * g.side));
}

void classify_row_of(Grid& g, int by) {
    if (g.summed[static_cast<std::size_t>(by)] == 0) sum_row(g, by);
    const std::size_t first = static_cast<std::size_t>(by) * static_cast<std::size_t>(g.across);
    // The rules compare squares: the root is taken only for the blocks that
    // turn out parallel.
    const float start_floor = kStartOverNoise * g.noise, carry_floor = kCarryOverNoise * g.noise;
    const float blank_floor = kBlankOverNoise * g.noise;
    for (std::size_t i = first; i < first + static_cast<std::size_t>(g.across); ++i) {
        const std::int32_t* sum = g.sums.data() + 3 * i;
        const auto sxx = static_cast<float>(sum[0]), syy = static_cast<float>(sum[1]);
        const auto sxy = static_cast<float>(sum[2]);
        const float beyond2 = (sxx - syy) * (sxx - syy) + 4.0f * sxy * sxy, whole = sxx + syy;
        Block& b = g.blocks[i];
        if (beyond2 >= start_floor * start_floor && beyond2 >= kStartShare * kStartShare * whole * whole)
            b.kind = Kind::kStarts;
        else if (beyond2 >= carry_floor * carry_floor && beyond2 >= kCarryShare * kCarryShare * whole * whole)
            b.kind = Kind::kCarries;
        else if (whole < blank_floor) b.kind = Kind::kBlank;
        if (!parallel(b)) continue;
        const float beyond = std::sqrt(beyond2);
        b.ux = (sxx - syy) / beyond;
        b.uy = 2.0f * sxy / beyond;
    }
    g.known[static_cast<std::size_t>(by)] = 1;
}

void Grid::classify_row(int by) { classify_row_of(*this, by); }

// The gradients' main direction of a block (cos, sin), from its doubled angle.
void direction_of(const Block& b, float& cx, float& sy) {
    cx = std::sqrt(std::max(0.0f, 0.5f * (1.0f + b.ux)));
    sy = std::copysign(std::sqrt(std::max(0.0f, 0.5f * (1.0f - b.ux))), b.uy);
}

// Whether parallel blocks running as block i reach `enough` pixels along
// its edges (across its gradient), both ways from its centre together.
bool long_enough(Grid& grid, long i, float enough) {
    Block& self = grid.block(i);
    if (self.length != Block::Length::kUnknown) return self.length == Block::Length::kLong;
    float cx = 0.0f, sy = 0.0f;
    direction_of(self, cx, sy);
    const auto side = static_cast<float>(grid.side);
    const float x0 = grid.centre_x(i), y0 = grid.centre_y(i);
    const float dx = -sy * side, dy = cx * side;
    float reach = side;
    for (const float sense : {-1.0f, 1.0f}) {
        float x = x0, y = y0;
        while (reach < enough) {
            x += sense * dx;
            y += sense * dy;
            const long j = grid.index(x, y);
            if (j < 0) break;
            const Block& b = grid.block(j);
            if (!parallel(b) || !runs_along(self, b)) break;
            reach += side;
        }
    }
    self.length = reach >= enough ? Block::Length::kLong : Block::Length::kShort;
    return self.length == Block::Length::kLong;
}

// Whether blocks with bars long enough (`shortest`), running as block i,
// add up to `narrowest` pixels across its edges, passing over at most
// `most_blank` blank blocks in a row between them (the blank ones do not
// count: two rules or frame lines a few millimetres apart are no patch).
bool wide_enough(Grid& grid, long i, float shortest, float narrowest, int most_blank) {
    const Block self = grid.block(i);
    float cx = 0.0f, sy = 0.0f;
    direction_of(self, cx, sy);
    const auto side = static_cast<float>(grid.side);
    const float x0 = grid.centre_x(i), y0 = grid.centre_y(i);
    float width = side;
    for (const float sense : {-1.0f, 1.0f}) {
        int blank = 0;
        float x = x0, y = y0;
        while (width < narrowest) {
            x += sense * cx * side;
            y += sense * sy * side;
            const long j = grid.index(x, y);
            if (j < 0) break;
            const Block& b = grid.block(j);
            if (parallel(b) && runs_along(self, b) && long_enough(grid, j, shortest)) {
                width += side;
                blank = 0;
            } else if (b.kind == Kind::kBlank && blank < most_blank) {
                ++blank;
            } else {
                break;
            }
        }
    }
    return width >= narrowest;
}

}  // namespace

bool shows_bar_patch(const common::GreyView& page, int pels_per_metre) {
    const float pixels_per_mm = static_cast<float>(pels_per_metre) / 1000.0f;
    if (!(pixels_per_mm > 0.0f) || !(kBlockMm * pixels_per_mm <= kLargestBlock) || page.pixels == nullptr) return true;
    const int side = std::max(kSmallestBlock, static_cast<int>(std::lround(kBlockMm * pixels_per_mm)));
    Grid grid;
    grid.side = side;
    grid.per_pixel = 1.0f / static_cast<float>(side);
    grid.across = (page.width - 1) / side;
    grid.down = (page.height - 1) / side;
    const float shortest = kShortestBarsMm * pixels_per_mm, narrowest = kNarrowestPatchMm * pixels_per_mm;
    const int most_blank =
        std::max(kFewestBlankBlocks, static_cast<int>(kMostBlankMm * pixels_per_mm / static_cast<float>(side)));
    if (grid.across < 1 || grid.down < 1 || static_cast<float>(grid.across * side) < narrowest ||
        static_cast<float>(grid.down * side) < narrowest)
        return true;
    const std::size_t count = static_cast<std::size_t>(grid.across) * static_cast<std::size_t>(grid.down);
    grid.page = page;
    grid.blocks.resize(count);
    grid.sums.resize(3 * count);
    grid.summed.assign(static_cast<std::size_t>(grid.down), 0);
    grid.known.assign(static_cast<std::size_t>(grid.down), 0);
    const std::size_t used = static_cast<std::size_t>(grid.across) * static_cast<std::size_t>(side);
    grid.xx.resize(used);
    grid.yy.resize(used);
    grid.xy.resize(used);
    measure_noise(grid);
    // Rows of blocks from the middle of the page outwards, where labels
    // most often are.
    const int middle = grid.down / 2;
    for (int k = 0; k < grid.down; k += kStartStep) {
        const int by = k % (2 * kStartStep) == 0 ? middle + k / 2 : middle - (k + kStartStep) / 2;
        if (by < 0 || by >= grid.down) continue;
        if (grid.known[static_cast<std::size_t>(by)] == 0) grid.classify_row(by);
        const long first = static_cast<long>(by) * grid.across;
        for (long i = first; i < first + grid.across; i += kStartStep) {
            if (grid.block(i).kind != Kind::kStarts || !long_enough(grid, i, shortest)) continue;
            if (wide_enough(grid, i, shortest, narrowest, most_blank)) return true;
        }
    }
    return false;
}

}  // namespace stripelon
