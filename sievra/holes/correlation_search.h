// Hole candidates found by correlating a cut-out with the image of a single
// hole (the "holes recognition" method).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/records.h"
#include "core/working_image.h"

namespace sievra {

// Statistics of every template-sized window of `cut` at (x, y), for
// y = 0..ny-1 and x = 0..nx-1 (row-major, nx = cut_w - tw + 1, ny = cut_h
// - th + 1). Empty when the cut-out is smaller than the template.
struct CorrelationGrid {
    int nx = 0;
    int ny = 0;
    // Room for nx x ny zeroed cells, or none (nx = ny = 0) when either is
    // below 1. False, with no cells, when memory runs out: the cells are
    // allocated without throwing, so that running out is a result.
    bool make_cells(int columns, int rows);
    std::span<HoleCandidate> cells() { return {cells_.get(), count_}; }
    std::span<const HoleCandidate> cells() const { return {cells_.get(), count_}; }
    HoleCandidate& at(int x, int y) { return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(nx) + x]; }

private:
    std::unique_ptr<HoleCandidate[]> cells_;
    std::size_t count_ = 0;
};
bool correlate(const WorkingImage& cut, const WorkingImage& hole, CorrelationGrid& grid);

// Sets to -1 every inner position whose correlation is below one of its
// eight neighbours, in one pass, in place (earlier suppressions count).
void suppress_non_peaks(CorrelationGrid& grid);

// The positions, in row order, that pass the correlation, mean and
// deviation limits, at most `limit` of them.
int accept_candidates(const CorrelationGrid& grid, float min_correlation, float max_mean_diff, float max_sd_diff,
                      int cut_max_level, int hole_max_level, int limit, HoleCandidate* out);

// Merges candidates whose corners lie within one pixel of each other (the
// better one stays) and compacts the list to those with correlation > 0;
// returns the new count.
int merge_neighbours(HoleCandidate* candidates, int count);

// The whole search: candidates of `cut` into `out` (room for `limit`, at
// most kMaxHoles), or 0 when the grid cannot be allocated.
int correlation_candidates(const WorkingImage& cut, const WorkingImage& hole, const Criteria& criteria, int limit,
                           HoleCandidate* out);

}  // namespace sievra
