#include "scan/scan_image.h"

#include <algorithm>
#include <cstring>

#include "common/dib.h"

namespace stripelon {

bool build_scan_image(const BITMAPINFOHEADER* slice, Direction direction, int threshold,
                      ScanImage& scan) {
    if (slice == nullptr) return false;
    const int depth = slice->biBitCount;
    if (depth != 1 && depth != 4 && depth != 8) return false;
    const std::uint8_t* rows = common::pixel_rows(slice);
    if (rows == nullptr || slice->biWidth < 1 || slice->biHeight < 1) return false;
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, slice->biWidth));
    const int cols = std::min<int>(slice->biWidth, kMaxRegionCols);
    const int height = std::min<int>(slice->biHeight, kMaxRegionRows);
    scan.rows = height;
    scan.cols = cols;
    const bool mirrored = direction == Direction::RightToLeft;
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(r) * stride;
        std::uint8_t* out = scan.cells[r];
        switch (depth) {
            case 1:
                for (int c = 0; c < cols; ++c) out[c] = ((row[c >> 3] >> (7 - (c & 7))) & 1) > threshold;
                break;
            case 4:
                for (int c = 0; c < cols; ++c)
                    out[c] = ((c & 1) == 0 ? row[c >> 1] >> 4 : row[c >> 1] & 0x0F) > threshold;
                break;
            default:
                for (int c = 0; c < cols; ++c) out[c] = row[c] > threshold;
                break;
        }
        if (mirrored) std::reverse(out, out + cols);
    }
    return true;
}

namespace {

// Edges of one row. Changes of a row alternate by nature, so the rule
// "light to dark when the count is even, dark to light when odd" only
// drops a dark-to-light change before the first light-to-dark one. Runs
// without a change are skipped eight cells at a time (the cells are read
// as little-endian words).
int row_edges(const std::uint8_t* cells, int width, std::int16_t* positions) {
    int n = 0;
    int c = 0;
    const int last = width - 1;  // changes are looked for between c and c + 1 < width
    while (c < last) {
        if (c + 9 <= width) {
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, cells + c, 8);
            std::memcpy(&b, cells + c + 1, 8);
            if (a == b) {
                c += 8;
                continue;
            }
            c += __builtin_ctzll(a ^ b) >> 3;  // the first change (little-endian)
        }
        if (cells[c] != cells[c + 1] && (cells[c] == 1) == ((n & 1) == 0))
            positions[n++] = static_cast<std::int16_t>(c);
        ++c;
    }
    return n;
}

}  // namespace

int find_edges(const ScanImage& scan, int width, int rows, EdgeTable& edges) {
    edges.retained_rows = 0;
    if (width < 1 || rows < 1 || width > kMaxRegionCols || rows > kMaxRegionRows ||
        rows > scan.rows || width > scan.cols)
        return -2;
    int max_count = 0;
    for (int r = 0; r < rows; ++r) {
        const int n = row_edges(scan.cells[r], width, edges.positions[r]);
        edges.counts[r] = n;
        max_count = std::max(max_count, n);
    }
    const int half = max_count / 2;
    int first = -1;
    int last = -1;
    for (int r = 0; r < rows; ++r) {
        if (edges.counts[r] >= half) {
            if (first < 0) first = r;
            last = r;
        }
    }
    const int retained = last - first + 1;
    if (first < 0 || retained > kMaxRegionRows) return -2;
    if (first > 0) {
        for (int r = 0; r < retained; ++r) {
            const int n = edges.counts[first + r];
            edges.counts[r] = n;
            std::memmove(edges.positions[r], edges.positions[first + r],
                         static_cast<std::size_t>(n) * sizeof(std::int16_t));
        }
    }
    // Rows above the band read as empty: EdgeTable::edge() never looks past
    // a row's count, and counts of rows beyond the band are cleared.
    for (int r = retained; r < rows; ++r) edges.counts[r] = 0;
    edges.retained_rows = retained;
    return 0;
}

}  // namespace stripelon
