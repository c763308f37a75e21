// 8-connected labelling of the edge pixels, run by run.
//
// Each row's edge pixels are taken as runs; a run takes a new label in row
// order and is joined with every run of the previous row that touches it
// (overlapping or diagonally adjacent). The surviving label of a group is
// always its smallest, i.e. the label of the group's first run, so groups
// come out in the order of their first pixel in row order, as a pixel-wise
// labelling with an equivalence table would give them. Only the run labels
// and one box per label are stored, never a label per pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/locator_stages.h"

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

    void join(std::int32_t a, std::int32_t b) {
        a = root(a);
        b = root(b);
        if (a == b) return;
        if (b < a) std::swap(a, b);
        parent_[static_cast<std::size_t>(b)] = a;
        Box& keep = boxes_[static_cast<std::size_t>(a)];
        const Box& gone = boxes_[static_cast<std::size_t>(b)];
        if (gone.minx < keep.minx) keep.minx = gone.minx;
        if (gone.miny < keep.miny) keep.miny = gone.miny;
        if (gone.maxx > keep.maxx) keep.maxx = gone.maxx;
        if (gone.maxy > keep.maxy) keep.maxy = gone.maxy;
    }

    std::vector<EdgeSegment> segments() const {
        std::vector<EdgeSegment> out;
        std::int32_t number = 0;
        for (std::size_t label = 0; label < parent_.size(); ++label) {
            if (parent_[label] != static_cast<std::int32_t>(label)) continue;
            const Box& box = boxes_[label];
            out.push_back({++number, (box.minx + box.maxx) / 2, (box.miny + box.maxy) / 2, box.minx, box.miny,
                           box.maxx, box.maxy});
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

// Whether the single edge pixel at (x, y) has an edge pixel among its
// eight neighbours (border pixels included).
bool has_edge_neighbour(const std::uint8_t* row, std::size_t width, std::int32_t x, int threshold) {
    const std::uint8_t* below = row - width;
    const std::uint8_t* above = row + width;
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
        if (below[x + dx] <= threshold || above[x + dx] <= threshold) return true;
    }
    return row[x - 1] <= threshold || row[x + 1] <= threshold;
}

}  // namespace

std::vector<EdgeSegment> label_edges(const std::uint8_t* map, std::int32_t rows, std::int32_t cols,
                                     int threshold) {
    if (map == nullptr || rows < 3 || cols < 3) return {};
    const std::size_t width = static_cast<std::size_t>(cols);
    Groups groups;
    std::vector<Run> previous;
    std::vector<Run> current;
    for (std::int32_t y = 1; y < rows - 1; ++y) {
        const std::uint8_t* row = map + static_cast<std::size_t>(y) * width;
        current.clear();
        std::size_t first_touch = 0;  // first run of the previous row that may touch
        std::int32_t x = 1;
        while (x < cols - 1) {
            if (row[x] > threshold) {
                ++x;
                continue;
            }
            const std::int32_t start = x;
            while (x < cols - 1 && row[x] <= threshold) ++x;
            const std::int32_t end = x - 1;
            if (start == end && !has_edge_neighbour(row, width, start, threshold)) continue;

            const std::int32_t label = groups.add(start, end, y);
            current.push_back({start, end, label});
            while (first_touch < previous.size() && previous[first_touch].end < start - 1) ++first_touch;
            for (std::size_t k = first_touch; k < previous.size() && previous[k].start <= end + 1; ++k)
                groups.join(label, previous[k].label);
        }
        std::swap(previous, current);
    }
    return groups.segments();
}

}  // namespace common
