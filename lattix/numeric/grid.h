// The cut-out stages keep their intermediate images in the kit's owned
// raster, rows top-first (first row = top scan line).
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/raster.h"

namespace lattix {

// `Meaning` tells rasters of the same cells apart (see BitGrid).
template <class T, class Meaning = void>
using Grid = common::Raster<T, Meaning>;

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
