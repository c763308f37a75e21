// A small raster of height rows of width cells, row-major, first row = top
// scan line. The cut-out stages keep their intermediate images in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "common/row_order.h"

namespace lattix {

// `Meaning` tells rasters of the same cells apart (see BitGrid).
template <class T, class Meaning = void>
struct Grid {
    static constexpr common::RowOrder order = common::RowOrder::top_first;

    int height = 0;
    int width = 0;
    std::vector<T> cells;

    Grid() = default;
    Grid(int h, int w, T fill = T{})
        : height(h > 0 && w > 0 ? h : 0),
          width(h > 0 && w > 0 ? w : 0),
          cells(static_cast<std::size_t>(height) * static_cast<std::size_t>(width), fill) {}

    bool empty() const { return height <= 0 || width <= 0; }
    // Element (r, c), counted from 0. Unchecked, like operator[] of a vector: the stages index
    // within sizes they computed themselves, and the per-pixel loops cannot afford a test.
    T& cell(int r, int c) { return cells[static_cast<std::size_t>(r) * width + c]; }
    const T& cell(int r, int c) const { return cells[static_cast<std::size_t>(r) * width + c]; }
    std::span<const T> row(int r) const {
        return {cells.data() + static_cast<std::size_t>(r) * width, static_cast<std::size_t>(width)};
    }
    std::span<T> row(int r) {
        return {cells.data() + static_cast<std::size_t>(r) * width, static_cast<std::size_t>(width)};
    }
};

// Grey image: one byte a pixel, 0 black .. 255 white.
using ByteGrid = Grid<std::uint8_t>;
// Two-level image: 1 light, 0 dark. Stored like a grey image but a type of
// its own, so that a grey image cannot be handed to a stage that expects a
// binarized one, nor the other way round.
struct TwoLevel {};
using BitGrid = Grid<std::uint8_t, TwoLevel>;
static_assert(!std::is_convertible_v<ByteGrid, BitGrid> && !std::is_convertible_v<BitGrid, ByteGrid>);
using IntGrid = Grid<std::int32_t>;

}  // namespace lattix
