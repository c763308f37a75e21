#include "second_chance/texture_candidates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lattix {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Tile {
    bool marked = false;
    double c2 = 0, s2 = 0;  // the doubled angle of the dominant gradient, as a unit vector
    int component = -1;
};

}  // namespace

std::vector<common::CandidateRectangle> texture_candidates(const common::GreyImage& page, const TextureLimits& limits) {
    std::vector<common::CandidateRectangle> out;
    const int t = limits.tile;
    if (t < 4 || page.height < 2 * t || page.width < 2 * t) return out;
    const int tiles_x = page.width / t, tiles_y = page.height / t;
    std::vector<Tile> tiles(static_cast<std::size_t>(tiles_x) * static_cast<std::size_t>(tiles_y));
    const std::size_t w = static_cast<std::size_t>(page.width);
    for (int ty = 0; ty < tiles_y; ++ty)
        for (int tx = 0; tx < tiles_x; ++tx) {
            // Every other pixel of every other row: a quarter of the work,
            // and a tile still has over a hundred gradients.
            std::int64_t xx = 0, yy = 0, xy = 0;
            int n = 0;
            const int y0 = std::max(ty * t, 1), y1 = std::min((ty + 1) * t, page.height - 1);
            const int x0 = std::max(tx * t, 1), x1 = std::min((tx + 1) * t, page.width - 1);
            for (int y = y0; y < y1; y += 2) {
                const std::uint8_t* row = page.pixels + static_cast<std::size_t>(y) * w;
                const std::uint8_t* up = row + w;
                const std::uint8_t* down = row - w;
                for (int x = x0; x < x1; x += 2) {
                    const int gx =
                        (up[x + 1] + 2 * row[x + 1] + down[x + 1]) - (up[x - 1] + 2 * row[x - 1] + down[x - 1]);
                    const int gy = (up[x - 1] + 2 * up[x] + up[x + 1]) - (down[x - 1] + 2 * down[x] + down[x + 1]);
                    xx += gx * gx;
                    yy += gy * gy;
                    xy += gx * gy;
                    ++n;
                }
            }
            if (n == 0) continue;
            const double sxx = static_cast<double>(xx), syy = static_cast<double>(yy), sxy = static_cast<double>(xy);
            const double total = sxx + syy;
            // Sobel gains 4 on a step: 16 on its square.
            if (total / n / 16 < limits.min_energy) continue;
            const double coherence = std::hypot(sxx - syy, 2 * sxy) / total;
            if (coherence < limits.min_coherence || coherence > limits.max_coherence) continue;
            Tile& tile = tiles[static_cast<std::size_t>(ty) * tiles_x + tx];
            tile.marked = true;
            const double r = std::hypot(sxx - syy, 2 * sxy);
            tile.c2 = (sxx - syy) / r;
            tile.s2 = 2 * sxy / r;
        }

    // Patches: marked tiles joined with their four neighbours when their
    // directions agree.
    const double agree = std::cos(2 * limits.max_turn_deg * kPi / 180);
    struct Patch {
        int count = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    std::vector<Patch> patches;
    std::vector<int> stack;
    for (int start = 0; start < static_cast<int>(tiles.size()); ++start) {
        if (!tiles[static_cast<std::size_t>(start)].marked || tiles[static_cast<std::size_t>(start)].component >= 0)
            continue;
        const int id = static_cast<int>(patches.size());
        Patch p{0, tiles_x, tiles_y, -1, -1};
        tiles[static_cast<std::size_t>(start)].component = id;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int k = stack.back();
            stack.pop_back();
            const int kx = k % tiles_x, ky = k / tiles_x;
            ++p.count;
            p.x0 = std::min(p.x0, kx);
            p.x1 = std::max(p.x1, kx);
            p.y0 = std::min(p.y0, ky);
            p.y1 = std::max(p.y1, ky);
            const Tile& a = tiles[static_cast<std::size_t>(k)];
            const int nx[4] = {kx - 1, kx + 1, kx, kx}, ny[4] = {ky, ky, ky - 1, ky + 1};
            for (int j = 0; j < 4; ++j) {
                if (nx[j] < 0 || ny[j] < 0 || nx[j] >= tiles_x || ny[j] >= tiles_y) continue;
                const int m = ny[j] * tiles_x + nx[j];
                Tile& b = tiles[static_cast<std::size_t>(m)];
                if (!b.marked || b.component >= 0 || a.c2 * b.c2 + a.s2 * b.s2 < agree) continue;
                b.component = id;
                stack.push_back(m);
            }
        }
        patches.push_back(p);
    }
    std::stable_sort(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) { return a.count > b.count; });
    for (const Patch& p : patches) {
        if (p.count < limits.min_tiles || static_cast<int>(out.size()) == limits.max_candidates) break;
        out.push_back({std::max((p.x0 - 1) * t, 0), std::max((p.y0 - 1) * t, 0),
                       std::min((p.x1 + 2) * t, page.width) - 1, std::min((p.y1 + 2) * t, page.height) - 1});
    }
    return out;
}

}  // namespace lattix
