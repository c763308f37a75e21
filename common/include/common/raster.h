// Rasters of any cell type in one vocabulary: `height` rows of `width`
// cells, `stride` cells from the start of one stored row to the next, and
// the line the first stored row holds (RowOrder). RasterView reads cells
// someone else owns; Raster owns them, rows packed. Header-only, so that a
// plug-in that links nothing of the kit can share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/row_order.h"

namespace common {

// Cells owned elsewhere; valid for as long as their owner keeps them.
template <class T>
struct RasterView {
    const T* cells = nullptr;
    std::int32_t height = 0;
    std::int32_t width = 0;
    // Cells from the start of one row to the next, at least width; 0 means
    // width, rows packed.
    std::int32_t stride = 0;
    RowOrder order = RowOrder::top_first;

    std::size_t row_step() const { return static_cast<std::size_t>(stride != 0 ? stride : width); }
    bool empty() const { return cells == nullptr || height <= 0 || width <= 0; }
    // Stored row r and cell (r, c), counted from 0; unchecked, like the owner's.
    std::span<const T> row(int r) const {
        return {cells + static_cast<std::size_t>(r) * row_step(), static_cast<std::size_t>(width)};
    }
    const T& cell(int r, int c) const { return cells[static_cast<std::size_t>(r) * row_step() + c]; }
};

// Owned cells, rows packed. `Meaning` tells rasters of the same cells apart,
// so that, say, a two-level image cannot be handed to a stage that expects
// grey levels: rasters of different meanings do not convert.
template <class T, class Meaning = void>
struct Raster {
    int height = 0;
    int width = 0;
    std::vector<T> cells;
    RowOrder order = RowOrder::top_first;

    Raster() = default;
    // A size below 1 either way gives an empty raster without cells.
    Raster(int h, int w, T fill = T{}, RowOrder rows = RowOrder::top_first)
        : height(h > 0 && w > 0 ? h : 0),
          width(h > 0 && w > 0 ? w : 0),
          cells(static_cast<std::size_t>(height) * static_cast<std::size_t>(width), fill),
          order(rows) {}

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
    RasterView<T> view() const { return {cells.data(), height, width, 0, order}; }
};

}  // namespace common
