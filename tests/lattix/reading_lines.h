// Scan lines and symbol cut-outs drawn from the cluster tables, for the
// reader tests: bar-first element widths in modules become runs of pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "numeric/grid.h"
#include "reading/codeword_classification.h"

namespace lattix_test {

// A scan line under construction: 0 dark, 1 light.
struct LineBuilder {
    std::vector<std::uint8_t> pixels;

    void append(int n, std::uint8_t value) {
        for (int i = 0; i < n; ++i) pixels.push_back(value);
    }
    LineBuilder& light(int n) {
        append(n, 1);
        return *this;
    }
    LineBuilder& dark(int n) {
        append(n, 0);
        return *this;
    }
    // Elements in modules, dark first.
    LineBuilder& elements(std::initializer_list<int> modules, int px) {
        bool is_dark = true;
        for (int m : modules) {
            is_dark ? dark(m * px) : light(m * px);
            is_dark = !is_dark;
        }
        return *this;
    }
    LineBuilder& codeword(int cluster, int value, int px) {
        lattix::ModuleCounts w{};
        lattix::codeword_widths(cluster, value, w);
        bool is_dark = true;
        for (int m : w) {
            is_dark ? dark(m * px) : light(m * px);
            is_dark = !is_dark;
        }
        return *this;
    }
    LineBuilder& start_pattern(int px) { return elements({8, 1, 1, 1, 1, 1, 1, 3}, px); }
    LineBuilder& stop_pattern(int px) { return elements({7, 1, 1, 3, 1, 1, 1, 2, 1}, px); }
    // Column (from 1) the next pixel will occupy.
    int next_column() const { return static_cast<int>(pixels.size()) + 1; }
    std::vector<std::uint8_t> mirrored() const { return {pixels.rbegin(), pixels.rend()}; }
};

// Lines of equal length (light-padded on the right) as the rows of an image.
inline lattix::BitGrid image_of(const std::vector<std::vector<std::uint8_t>>& lines) {
    std::size_t width = 0;
    for (const auto& l : lines) width = std::max(width, l.size());
    lattix::BitGrid g(static_cast<int>(lines.size()), static_cast<int>(width), 1);
    for (std::size_t r = 0; r < lines.size(); ++r)
        std::copy(lines[r].begin(), lines[r].end(), g.row(static_cast<int>(r)).begin());
    return g;
}

}  // namespace lattix_test
