#include "front/filters.h"

#include <vector>

namespace lattix {

namespace {

// 3 x 3 box sums of every pixel, neighbours outside counting as 0: the
// horizontal triple sum of each row is added to the output rows above, at
// and below it.
template <class In>
IntGrid box_sums(const Grid<In>& image) {
    IntGrid out(image.rows, image.cols);
    if (image.empty()) return out;
    const int rows = image.rows;
    const int cols = image.cols;
    std::vector<std::int32_t> across(static_cast<std::size_t>(cols));
    std::int32_t* __restrict h = across.data();
    for (int y = 0; y < rows; ++y) {
        const In* __restrict in = image.cells.data() + static_cast<std::size_t>(y) * cols;
        if (cols == 1) {
            h[0] = in[0];
        } else {
            h[0] = in[0] + in[1];
            for (int x = 1; x + 1 < cols; ++x) h[x] = in[x - 1] + in[x] + in[x + 1];
            h[cols - 1] = in[cols - 2] + in[cols - 1];
        }
        for (int dy = -1; dy <= 1; ++dy) {
            const int target = y + dy;
            if (target < 0 || target >= rows) continue;
            std::int32_t* __restrict dst = out.cells.data() + static_cast<std::size_t>(target) * cols;
            for (int x = 0; x < cols; ++x) dst[x] += h[x];
        }
    }
    return out;
}

}  // namespace

IntGrid sharpen_times3(const ByteGrid& image) {
    IntGrid out = box_sums(image);
    // 11 c - (box - c) = 12 c - box.
    for (std::size_t k = 0; k < out.cells.size(); ++k) out.cells[k] = 12 * image.cells[k] - out.cells[k];
    return out;
}

IntGrid smooth_times4(const IntGrid& image) { return box_sums(image); }

IntGrid filter_times12(const ByteGrid& image) {
    // box(12 c - box(c)) = 12 box(c) - box(box(c)).
    const IntGrid once = box_sums(image);
    IntGrid out = box_sums(once);
    const std::int32_t* __restrict b = once.cells.data();
    std::int32_t* __restrict y = out.cells.data();
    for (std::size_t k = 0; k < out.cells.size(); ++k) y[k] = 12 * b[k] - y[k];
    return out;
}

}  // namespace lattix
