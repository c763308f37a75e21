#include "holes/correlation_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace sievra {

namespace {

// The grey levels of a working image, row after row (y = 0 first); null
// when memory runs out.
std::unique_ptr<std::uint8_t[]> grey_levels(const WorkingImage& image) {
    const auto w = static_cast<std::size_t>(image.width());
    const auto h = static_cast<std::size_t>(image.height());
    std::unique_ptr<std::uint8_t[]> levels(new (std::nothrow) std::uint8_t[w * h]);
    if (!levels) return nullptr;
    const std::uint8_t* p = image.pixels;
    for (std::size_t i = 0; i < w * h; ++i, p += 3) levels[i] = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
    return levels;
}

}  // namespace

bool CorrelationGrid::make_cells(int columns, int rows) {
    cells_.reset();
    count_ = 0;
    nx = ny = 0;
    if (columns < 1 || rows < 1) return true;
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    cells_.reset(new (std::nothrow) HoleCandidate[count]());
    if (!cells_) return false;
    count_ = count;
    nx = columns;
    ny = rows;
    return true;
}

bool correlate(const WorkingImage& cut, const WorkingImage& hole, CorrelationGrid& grid) {
    const int tw = hole.width();
    const int th = hole.height();
    const int nx = cut.width() - tw + 1;
    const int ny = cut.height() - th + 1;
    if (nx < 1 || ny < 1 || tw < 1 || th < 1) return grid.make_cells(0, 0);
    const std::unique_ptr<std::uint8_t[]> image_levels = grey_levels(cut);
    const std::unique_ptr<std::uint8_t[]> hole_levels = grey_levels(hole);
    if (!image_levels || !hole_levels || !grid.make_cells(nx, ny)) {
        grid.make_cells(0, 0);
        return false;
    }
    const double n = static_cast<double>(tw) * th;
    std::int64_t sum_t = 0;
    std::int64_t sum_tt = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(tw) * static_cast<std::size_t>(th); ++i) {
        const std::uint8_t t = hole_levels[i];
        sum_t += t;
        sum_tt += static_cast<std::int64_t>(t) * t;
    }
    const double mean_t = sum_t / n;
    const double var_t = sum_tt / n - mean_t * mean_t;
    const bool flat_t = sum_tt * static_cast<std::int64_t>(n) == sum_t * sum_t;
    const auto cw = static_cast<std::size_t>(cut.width());
    const auto utw = static_cast<std::size_t>(tw);
    for (int y = 0; y < grid.ny; ++y) {
        for (int x = 0; x < grid.nx; ++x) {
            // Integer sums: exact, whatever the order of the pixels.
            std::int64_t sum_c = 0, sum_cc = 0, sum_ct = 0;
            for (int j = 0; j < th; ++j) {
                const std::uint8_t* c_row = image_levels.get() + (static_cast<std::size_t>(y) + j) * cw + x;
                const std::uint8_t* t_row = hole_levels.get() + static_cast<std::size_t>(j) * utw;
                for (std::size_t i = 0; i < utw; ++i) {
                    const std::int64_t c = c_row[i];
                    sum_c += c;
                    sum_cc += c * c;
                    sum_ct += c * t_row[i];
                }
            }
            const double mean_c = sum_c / n;
            const double var_c = sum_cc / n - mean_c * mean_c;
            HoleCandidate& cell = grid.at(x, y);
            cell.mean_image = static_cast<float>(mean_c);
            cell.mean_template = static_cast<float>(mean_t);
            cell.sd_image = static_cast<float>(std::sqrt(std::max(0.0, var_c)));
            cell.sd_template = static_cast<float>(std::sqrt(std::max(0.0, var_t)));
            // Integer sums make a flat window's variance exactly 0.
            const bool flat_c = sum_cc * static_cast<std::int64_t>(n) == sum_c * sum_c;
            if (!flat_c && !flat_t) {
                cell.correlation =
                    static_cast<float>((sum_ct / n - mean_c * mean_t) / (std::sqrt(var_c) * std::sqrt(var_t)));
            } else {
                cell.correlation = flat_c && flat_t ? 1.0f : 0.0f;
            }
            cell.x0 = x;
            cell.x1 = x + tw - 1;
            cell.y0 = y;
            cell.y1 = y + th - 1;
        }
    }
    return true;
}

void suppress_non_peaks(CorrelationGrid& grid) {
    for (int y = 1; y < grid.ny - 1; ++y) {
        for (int x = 1; x < grid.nx - 1; ++x) {
            const float here = grid.at(x, y).correlation;
            bool below = false;
            for (int dy = -1; dy <= 1 && !below; ++dy)
                for (int dx = -1; dx <= 1 && !below; ++dx)
                    if ((dx != 0 || dy != 0) && here < grid.at(x + dx, y + dy).correlation) below = true;
            if (below) grid.at(x, y).correlation = -1.0f;
        }
    }
}

int accept_candidates(const CorrelationGrid& grid, float min_correlation, float max_mean_diff, float max_sd_diff,
                      int cut_max_level, int hole_max_level, int limit, HoleCandidate* out) {
    const float lc = static_cast<float>(cut_max_level);
    const float lt = static_cast<float>(hole_max_level);
    int n = 0;
    for (const HoleCandidate& cell : grid.cells()) {
        if (n >= limit) break;
        if (!(cell.correlation >= min_correlation)) continue;
        if (!(std::fabs(cell.mean_image / lc - cell.mean_template / lt) <= max_mean_diff)) continue;
        if (!(std::fabs(cell.sd_image / lc - cell.sd_template / lt) <= max_sd_diff)) continue;
        out[n++] = cell;
    }
    return n;
}

int merge_neighbours(HoleCandidate* candidates, int count) {
    for (int i = 0; i < count; ++i) {
        if (!(candidates[i].correlation > 0)) continue;
        int current = i;
        for (int j = 0; j < count; ++j) {
            if (j == i || !(candidates[j].correlation > 0)) continue;
            const int dx = std::abs(candidates[j].x0 - candidates[current].x0);
            const int dy = std::abs(candidates[j].y0 - candidates[current].y0);
            if (std::max(dx, dy) > 1) continue;
            if (candidates[j].correlation <= candidates[current].correlation) {
                candidates[j].correlation = -1.0f;
            } else {
                candidates[current].correlation = -1.0f;
                current = j;
            }
        }
    }
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (candidates[i].correlation > 0) candidates[kept++] = candidates[i];
    return kept;
}

int correlation_candidates(const WorkingImage& cut, const WorkingImage& hole, const Criteria& criteria, int limit,
                           HoleCandidate* out) {
    CorrelationGrid grid;
    if (!correlate(cut, hole, grid)) return 0;
    suppress_non_peaks(grid);
    const int n = accept_candidates(grid, criteria.min_correlation, criteria.max_mean_diff, criteria.max_sd_diff,
                                    cut.max_level, hole.max_level, std::clamp(limit, 0, kMaxHoles), out);
    return merge_neighbours(out, n);
}

}  // namespace sievra
