/*
 * Sums each row and column of the grey matrix in one pass, then walks inwards from the four edges
 * past light lines. The four stopping points bound a block, which is copied from the column-major
 * input into a row-major grid. Both axes are judged over the full cut-out, so trimming rows never
 * changes which columns count as light.
 */
#include "front/trim_margins.h"

#include <algorithm>
#include <vector>

namespace lattix {

TrimResult trim_margins(const std::uint8_t* cutout, double H, double W, double mean_grey) {
    TrimResult result;
    // The negated comparisons also refuse NaN, and the area limit keeps the int casts below in
    // range.
    if (cutout == nullptr || !(H >= 1) || !(W >= 1) || H * W > 2147483647.0) return result;
    const int rows = static_cast<int>(H);
    const int cols = static_cast<int>(W);

    // Row and column sums of the column-major matrix.
    std::vector<std::int64_t> row_sum(static_cast<std::size_t>(rows), 0);
    std::vector<std::int64_t> col_sum(static_cast<std::size_t>(cols), 0);
    for (int j = 0; j < cols; ++j) {
        const std::uint8_t* column = cutout + static_cast<std::size_t>(j) * rows;
        std::int64_t total = 0;
        for (int i = 0; i < rows; ++i) {
            total += column[i];
            row_sum[static_cast<std::size_t>(i)] += column[i];
        }
        col_sum[static_cast<std::size_t>(j)] = total;
    }
    // Rows and columns are numbered from 1 below, as in the trimming rules.
    auto row_light = [&](int r) { return static_cast<double>(row_sum[r - 1]) / cols >= mean_grey; };
    auto col_light = [&](int c) { return static_cast<double>(col_sum[c - 1]) / rows >= mean_grey; };

    int i = 1;
    while (i < rows && row_light(i)) ++i;
    int b = 0;
    while (b < rows - 1 && row_light(rows - b)) ++b;
    int j = 1;
    while (j < cols && col_light(j)) ++j;
    int r = 0;
    while (r < cols - 1 && col_light(cols - r)) ++r;

    const int top = i > 1 ? i - 1 : i;
    const int left = j > 1 ? j - 1 : j;
    // With 10 rows of which 1 to 3 and 9 to 10 are light, i is 4 and b is 2, so rows 3 to 9 stay.
    // With b = 0, max keeps row 10.
    const int bottom = rows - std::max(b, 1) + 1;
    const int right = cols - std::max(r, 1) + 1;
    result.rows = bottom - top + 1;
    result.cols = right - left + 1;
    // Ten light rows give top 9 and bottom 2, hence rows = -6 and no image.
    if (result.rows <= 0 || result.cols <= 0) return result;

    const int h = static_cast<int>(result.rows);
    const int w = static_cast<int>(result.cols);
    result.image = ByteGrid(h, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            result.image.cell(y, x) = cutout[static_cast<std::size_t>(left - 1 + x) * rows + (top - 1 + y)];
    return result;
}

}  // namespace lattix
