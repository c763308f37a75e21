#include "front/filters.h"

#include <vector>

namespace lattix {

namespace {

// Sum of three horizontal neighbours of every pixel (outside = 0).
template <class In>
void row_triple_sums(const Grid<In>& image, IntGrid& out) {
    const int cols = image.cols;
    for (int y = 0; y < image.rows; ++y) {
        auto in = image.row(y);
        auto dst = out.row(y);
        for (int x = 0; x < cols; ++x) {
            std::int32_t s = in[x];
            if (x > 0) s += in[x - 1];
            if (x + 1 < cols) s += in[x + 1];
            dst[x] = s;
        }
    }
}

// Sum of three vertical neighbours of every pixel (outside = 0).
void column_triple_sums(const IntGrid& in, IntGrid& out) {
    for (int y = 0; y < in.rows; ++y) {
        auto dst = out.row(y);
        auto mid = in.row(y);
        for (int x = 0; x < in.cols; ++x) dst[x] = mid[x];
        if (y > 0) {
            auto up = in.row(y - 1);
            for (int x = 0; x < in.cols; ++x) dst[x] += up[x];
        }
        if (y + 1 < in.rows) {
            auto down = in.row(y + 1);
            for (int x = 0; x < in.cols; ++x) dst[x] += down[x];
        }
    }
}

// Full 3 x 3 box sums (outside = 0).
template <class In>
IntGrid box_sums(const Grid<In>& image) {
    IntGrid across(image.rows, image.cols);
    IntGrid out(image.rows, image.cols);
    if (image.empty()) return out;
    row_triple_sums(image, across);
    column_triple_sums(across, out);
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

}  // namespace lattix
