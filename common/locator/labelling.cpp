// 8-connected labelling of the edge pixels, run by run.
//
// Each row's edge pixels are taken as runs. A run that touches no run of
// the previous row (overlapping or diagonally adjacent) starts a group with
// a new label, in row order; otherwise it joins the groups of every run it
// touches. The surviving label of a group is always its smallest, i.e. the
// label of the group's first run, so groups come out in the order of their
// first pixel in row order, as a pixel-wise labelling with an equivalence
// table would give them. Only the runs of two rows and one box per group
// start are stored, never a label per pixel.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/level_bits.h"
#include "common/locator/stages.h"

namespace common {
namespace {

struct Run {
    std::int32_t start;
    std::int32_t end;
    std::int32_t label;
};

struct Box {
    std::int32_t minx;
    std::int32_t miny;
    std::int32_t maxx;
    std::int32_t maxy;
};

class Groups {
public:
    std::int32_t add(std::int32_t start, std::int32_t end, std::int32_t y) {
        const auto label = static_cast<std::int32_t>(parent_.size());
        parent_.push_back(label);
        boxes_.push_back({start, y, end, y});
        return label;
    }

    // Joins two groups; returns the surviving (smaller) root label.
    std::int32_t join(std::int32_t a, std::int32_t b) {
        a = root(a);
        b = root(b);
        if (a == b) return a;
        if (b < a) std::swap(a, b);
        parent_[static_cast<std::size_t>(b)] = a;
        Box& keep = boxes_[static_cast<std::size_t>(a)];
        const Box& gone = boxes_[static_cast<std::size_t>(b)];
        if (gone.minx < keep.minx) keep.minx = gone.minx;
        if (gone.miny < keep.miny) keep.miny = gone.miny;
        if (gone.maxx > keep.maxx) keep.maxx = gone.maxx;
        if (gone.maxy > keep.maxy) keep.maxy = gone.maxy;
        return a;
    }

    // Adds a run to the group of `label`; returns the group's root label.
    std::int32_t extend(std::int32_t label, std::int32_t start, std::int32_t end, std::int32_t y) {
        label = root(label);
        Box& box = boxes_[static_cast<std::size_t>(label)];
        if (start < box.minx) box.minx = start;
        if (end > box.maxx) box.maxx = end;
        if (y < box.miny) box.miny = y;
        if (y > box.maxy) box.maxy = y;
        return label;
    }

    std::vector<EdgeSegment> segments() const {
        std::vector<EdgeSegment> out;
        std::int32_t number = 0;
        for (std::size_t label = 0; label < parent_.size(); ++label) {
            if (parent_[label] != static_cast<std::int32_t>(label)) continue;
            const Box& box = boxes_[label];
            out.push_back({++number, (box.minx + box.maxx) / 2, (box.miny + box.maxy) / 2, box.minx, box.miny, box.maxx,
                           box.maxy});
        }
        return out;
    }

private:
    std::int32_t root(std::int32_t label) {
        while (parent_[static_cast<std::size_t>(label)] != label) {
            std::int32_t& up = parent_[static_cast<std::size_t>(label)];
            up = parent_[static_cast<std::size_t>(up)];  // path halving
            label = up;
        }
        return label;
    }

    std::vector<std::int32_t> parent_;
    std::vector<Box> boxes_;
};

// Keeps the pixels of `interior` that have an edge pixel among their eight
// neighbours in the rows below, current and above: isolated edge pixels are
// not labelled. Bits beyond the row's end are clear in all three rows.
void drop_isolated(const std::uint64_t* below, const std::uint64_t* current, const std::uint64_t* above,
                   std::uint64_t* interior, std::size_t words) {
    std::uint64_t carry = 0;  // bit 63 of the previous word of the three-row union
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t any = below[w] | current[w] | above[w];
        const std::uint64_t next = w + 1 < words ? (below[w + 1] | current[w + 1] | above[w + 1]) : 0;
        const std::uint64_t left = (any << 1) | (carry >> 63);  // a neighbour at x - 1
        const std::uint64_t right = (any >> 1) | (next << 63);  // a neighbour at x + 1
        interior[w] &= below[w] | above[w] | left | right;
        carry = any;
    }
}

}  // namespace

std::vector<EdgeSegment> label_edges(const std::uint8_t* map, std::int32_t rows, std::int32_t cols, int threshold) {
    if (map == nullptr || rows < 3 || cols < 3) return {};
    const std::size_t width = static_cast<std::size_t>(cols);
    const std::size_t words = (width + 63) / 64;
    // Three rows of bits (below, current, above) and the current row's
    // interior bits, without the border columns.
    std::vector<std::uint64_t> store(4 * words);
    std::uint64_t* below = store.data();
    std::uint64_t* current = below + words;
    std::uint64_t* above = current + words;
    std::uint64_t* interior = above + words;
    level_bits::at_most(map, cols, threshold, below);
    level_bits::at_most(map + width, cols, threshold, current);

    Groups groups;
    std::vector<Run> previous;
    std::vector<Run> runs;
    for (std::int32_t y = 1; y < rows - 1; ++y) {
        level_bits::at_most(map + static_cast<std::size_t>(y + 1) * width, cols, threshold, above);
        std::copy_n(current, words, interior);
        interior[0] &= ~std::uint64_t{1};
        interior[static_cast<std::size_t>(cols - 1) >> 6] &= ~(std::uint64_t{1} << ((cols - 1) & 63));
        drop_isolated(below, current, above, interior, words);

        runs.clear();
        std::size_t first_touch = 0;  // first run of the previous row that may touch
        auto take_run = [&](std::int32_t start, std::int32_t end) {
            while (first_touch < previous.size() && previous[first_touch].end < start - 1) ++first_touch;
            std::int32_t label = -1;
            for (std::size_t k = first_touch; k < previous.size() && previous[k].start <= end + 1; ++k) {
                if (label < 0) label = previous[k].label;
                else label = groups.join(label, previous[k].label);
            }
            if (label < 0) label = groups.add(start, end, y);  // the first run of a new group
            else label = groups.extend(label, start, end, y);
            runs.push_back({start, end, label});
        };
        // Runs from the bits where they start and end, word by word; a run
        // may go on into the next word (the border bits are clear).
        std::int32_t open = -1;
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t bits = interior[w];
            if (bits == 0) continue;  // no run can go on through it
            const std::uint64_t carry_in = w > 0 ? interior[w - 1] >> 63 : 0;
            const std::uint64_t carry_out = w + 1 < words ? interior[w + 1] << 63 : 0;
            std::uint64_t starts = bits & ~((bits << 1) | carry_in);
            std::uint64_t ends = bits & ~((bits >> 1) | carry_out);
            const auto base = static_cast<std::int32_t>(w * 64);
            while (true) {
                if (open < 0) {
                    if (starts == 0) break;
                    open = base + __builtin_ctzll(starts);
                    starts &= starts - 1;
                }
                if (ends == 0) break;  // the open run goes on into the next word
                take_run(open, base + __builtin_ctzll(ends));
                ends &= ends - 1;
                open = -1;
            }
        }
        std::swap(previous, runs);
        std::uint64_t* spare = below;
        below = current;
        current = above;
        above = spare;
    }
    return groups.segments();
}

}  // namespace common
