#include "scan_image.h"

#include <algorithm>
#include <cstring>

#include "common/dib.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stripelon {

bool build_scan_image(const BITMAPINFOHEADER* slice, Direction direction, int threshold, ScanImage& scan) {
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

// Bit i set when cells[i] differs from cells[i + 1], i = 0..15; reads
// cells[0..16].
inline unsigned changes16(const std::uint8_t* cells) {
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 1));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & 0xFFFFu;
#else
    unsigned mask = 0;
    for (int i = 0; i < 16; ++i) mask |= static_cast<unsigned>(cells[i] != cells[i + 1]) << i;
    return mask;
#endif
}

// Edges of one row. Changes of a row alternate by nature, so the rule
// "light to dark when the count is even, dark to light when odd" only
// drops a dark-to-light change before the first light-to-dark one: once
// that one is found every later change is an edge. The changes are found
// sixteen cells at a time.
int row_edges(const std::uint8_t* cells, int width, std::int16_t* positions, std::int16_t& light_start) {
    int n = 0;
    int c = 0;
    bool started = false;
    light_start = 0;
    const auto take = [&](int at) {
        if (!started) {
            if (cells[at] != 1) {  // dark to light before any bar
                light_start = static_cast<std::int16_t>(at + 1);
                return;
            }
            started = true;
        }
        positions[n++] = static_cast<std::int16_t>(at);
    };
    for (; c + 17 <= width; c += 16) {
        unsigned mask = changes16(cells + c);
        while (mask != 0 && !started) {
            take(c + __builtin_ctz(mask));
            mask &= mask - 1;
        }
        for (; mask != 0; mask &= mask - 1) positions[n++] = static_cast<std::int16_t>(c + __builtin_ctz(mask));
    }
    for (; c + 1 < width; ++c)
        if (cells[c] != cells[c + 1]) take(c);
    return n;
}

}  // namespace

int find_edges(const ScanImage& scan, int width, int rows, EdgeTable& edges) {
    edges.retained_rows = 0;
    edges.cols = width;
    if (width < 1 || rows < 1 || width > kMaxRegionCols || rows > kMaxRegionRows || rows > scan.rows ||
        width > scan.cols)
        return -2;
    for (int r = 0; r < rows; ++r)
        edges.counts[r] = row_edges(scan.cells[r], width, edges.positions[r], edges.light_starts[r]);
    return keep_edge_band(edges, rows);
}

}  // namespace stripelon
