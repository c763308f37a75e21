// A small rows x cols raster, row-major, first row = top scan line. The
// cut-out stages keep their intermediate images in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace lattix {

// `Meaning` tells rasters of the same cells apart (see BitGrid).
template <class T, class Meaning = void>
struct Grid {
    int rows = 0;
    int cols = 0;
    std::vector<T> cells;

    Grid() = default;
    Grid(int r, int c, T fill = T{})
        : rows(r > 0 && c > 0 ? r : 0),
          cols(r > 0 && c > 0 ? c : 0),
          cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), fill) {}

    bool empty() const { return rows <= 0 || cols <= 0; }
    // Element (r, c), counted from 0. Unchecked, like operator[] of a vector: the stages index
    // within sizes they computed themselves, and the per-pixel loops cannot afford a test.
    T& cell(int r, int c) { return cells[static_cast<std::size_t>(r) * cols + c]; }
    const T& cell(int r, int c) const { return cells[static_cast<std::size_t>(r) * cols + c]; }
    std::span<const T> row(int r) const {
        return {cells.data() + static_cast<std::size_t>(r) * cols, static_cast<std::size_t>(cols)};
    }
    std::span<T> row(int r) {
        return {cells.data() + static_cast<std::size_t>(r) * cols, static_cast<std::size_t>(cols)};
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
