#include "front/filters.h"

#include <vector>

namespace lattix {

namespace {

// Horizontal triple sums of one row (outside = 0).
template <class In>
void triple_sums(const In* __restrict in, int cols, std::int32_t* __restrict out) {
    if (cols == 1) {
        out[0] = in[0];
        return;
    }
    out[0] = in[0] + in[1];
    for (int x = 1; x + 1 < cols; ++x) out[x] = in[x - 1] + in[x] + in[x + 1];
    out[cols - 1] = in[cols - 2] + in[cols - 1];
}

}  // namespace

IntGrid filter_times12(const ByteGrid& image) {
    // box(12 c - box(c)) = 12 box(c) - box(box(c)), row by row: three rows
    // of box(c) and of their horizontal triple sums are kept in rings.
    IntGrid out(image.height, image.width);
    if (image.empty()) return out;
    const int rows = image.height;
    const int cols = image.width;
    const std::size_t w = static_cast<std::size_t>(cols);
    std::vector<std::int32_t> work(w * 10, 0);
    std::int32_t* h = work.data();           // 3 rows: triple sums of the input
    std::int32_t* b = work.data() + 3 * w;   // 3 rows: box(c)
    std::int32_t* hb = work.data() + 6 * w;  // 3 rows: triple sums of box(c)
    std::int32_t* zero = work.data() + 9 * w;
    auto slot = [](int r) { return static_cast<std::size_t>(((r % 3) + 3) % 3); };
    auto input_sums = [&](int r) -> const std::int32_t* { return r < 0 || r >= rows ? zero : h + slot(r) * w; };
    auto box_row = [&](int r) -> const std::int32_t* { return r < 0 || r >= rows ? zero : hb + slot(r) * w; };
    // Makes box(c) row r and its triple sums (needs input sums of r - 1 .. r + 1).
    auto make_box = [&](int r) {
        if (r + 1 < rows)
            triple_sums(image.cells.data() + static_cast<std::size_t>(r + 1) * w, cols, h + slot(r + 1) * w);
        const std::int32_t* __restrict up = input_sums(r - 1);
        const std::int32_t* __restrict mid = input_sums(r);
        const std::int32_t* __restrict down = input_sums(r + 1);
        std::int32_t* __restrict dst = b + slot(r) * w;
        for (std::size_t x = 0; x < w; ++x) dst[x] = up[x] + mid[x] + down[x];
        triple_sums(dst, cols, hb + slot(r) * w);
    };
    triple_sums(image.cells.data(), cols, h);
    make_box(0);
    for (int r = 0; r < rows; ++r) {
        if (r + 1 < rows) make_box(r + 1);
        const std::int32_t* __restrict centre = b + slot(r) * w;
        const std::int32_t* __restrict up = box_row(r - 1);
        const std::int32_t* __restrict mid = box_row(r);
        const std::int32_t* __restrict down = box_row(r + 1);
        std::int32_t* __restrict dst = out.cells.data() + static_cast<std::size_t>(r) * w;
        for (std::size_t x = 0; x < w; ++x) dst[x] = 12 * centre[x] - (up[x] + mid[x] + down[x]);
    }
    return out;
}

}  // namespace lattix
