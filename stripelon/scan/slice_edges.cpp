// The cells of a row become bits (for 8-bit slices in the vector forms of
// common's level bits); the changes between neighbouring cells are the
// bits where the row differs from itself shifted by one. Reading right to
// left takes the same changes from the last one down (the change between
// pixels p and p + 1 is cell cols - 2 - p of the mirrored row), so no row
// is ever mirrored.
//
// Changes of a row alternate by nature, so the rule that a row's edges go
// light to dark when their count is even and dark to light when odd only
// drops the first change when the row starts dark in reading direction.
#include "scan/slice_edges.h"

#include <algorithm>
#include <cstdint>

#include "common/dib.h"
#include "common/level_bits.h"

namespace stripelon {
namespace {

constexpr int kRowWords = kMaxRegionCols / 64;

// Bit c of `bits`: pixel c of the row is above the threshold. The bits
// beyond cols are clear.
void light_bits(int depth, const std::uint8_t* row, int cols, int threshold, std::uint64_t* bits) {
    std::fill_n(bits, (cols + 63) / 64, 0);
    const auto set = [bits](int c) { bits[c >> 6] |= std::uint64_t{1} << (c & 63); };
    int c = 0;
    switch (depth) {
        case 1:
            for (; c < cols; ++c)
                if (((row[c >> 3] >> (7 - (c & 7))) & 1) > threshold) set(c);
            break;
        case 4:
            for (; c < cols; ++c)
                if (((c & 1) == 0 ? row[c >> 1] >> 4 : row[c >> 1] & 0x0F) > threshold) set(c);
            break;
        default: {
            // Light is above the threshold: every pixel not at or below it.
            common::level_bits::at_most(row, cols, threshold, bits);
            const int words = (cols + 63) / 64;
            for (int w = 0; w < words; ++w) bits[w] = ~bits[w];
            if (cols % 64 != 0) bits[words - 1] &= (std::uint64_t{1} << (cols % 64)) - 1;
            break;
        }
    }
}

bool bit(const std::uint64_t* bits, int c) { return ((bits[c >> 6] >> (c & 63)) & 1) != 0; }

// Bit p of `changes`: cells p and p + 1 differ, p = 0 .. cols - 2.
void change_bits(const std::uint64_t* light, int cols, std::uint64_t* changes) {
    const int words = (cols + 63) / 64;
    for (int w = 0; w < words; ++w) {
        const std::uint64_t next = w + 1 < words ? light[w + 1] << 63 : 0;
        changes[w] = light[w] ^ ((light[w] >> 1) | next);
    }
    // The last cell has no right-hand neighbour.
    const int last = cols - 1;
    changes[last >> 6] &= (std::uint64_t{1} << (last & 63)) - 1;
}

// The edges of one row in reading direction; returns their number.
int row_edges(const std::uint64_t* light, const std::uint64_t* changes, int cols, Direction direction,
              std::int16_t* positions, std::int16_t& light_start) {
    const int words = (cols + 63) / 64;
    int n = 0;
    light_start = 0;
    if (direction == Direction::LeftToRight) {
        bool skip = !bit(light, 0);  // a dark start: the first change is dark to light
        for (int w = 0; w < words; ++w) {
            for (std::uint64_t m = changes[w]; m != 0; m &= m - 1) {
                const int p = 64 * w + __builtin_ctzll(m);
                if (skip) {
                    light_start = static_cast<std::int16_t>(p + 1);
                    skip = false;
                    continue;
                }
                positions[n++] = static_cast<std::int16_t>(p);
            }
        }
        return n;
    }
    bool skip = !bit(light, cols - 1);
    for (int w = words - 1; w >= 0; --w) {
        for (std::uint64_t m = changes[w]; m != 0;) {
            const int high = 63 - __builtin_clzll(m);
            m &= ~(std::uint64_t{1} << high);
            const int cell = cols - 2 - (64 * w + high);
            if (skip) {
                light_start = static_cast<std::int16_t>(cell + 1);
                skip = false;
                continue;
            }
            positions[n++] = static_cast<std::int16_t>(cell);
        }
    }
    return n;
}

}  // namespace

SliceEdges find_slice_edges(const BITMAPINFOHEADER* slice, Direction direction, int threshold, EdgeTable& edges) {
    edges.retained_rows = 0;
    if (slice == nullptr) return SliceEdges::kUnreadable;
    const int depth = slice->biBitCount;
    if (depth != 1 && depth != 4 && depth != 8) return SliceEdges::kUnreadable;
    const std::uint8_t* rows = common::pixel_rows(slice);
    if (rows == nullptr || slice->biWidth < 1 || slice->biHeight < 1) return SliceEdges::kUnreadable;
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, slice->biWidth));
    const int cols = std::min<int>(slice->biWidth, kMaxRegionCols);
    const int height = std::min<int>(slice->biHeight, kMaxRegionRows);
    edges.cols = cols;
    std::uint64_t light[kRowWords];
    std::uint64_t changes[kRowWords];
    for (int r = 0; r < height; ++r) {
        light_bits(depth, rows + static_cast<std::size_t>(r) * stride, cols, threshold, light);
        change_bits(light, cols, changes);
        edges.counts[r] = row_edges(light, changes, cols, direction, edges.positions[r], edges.light_starts[r]);
    }
    return keep_edge_band(edges, height) == 0 ? SliceEdges::kUsable : SliceEdges::kUnusable;
}

}  // namespace stripelon
