// Turning a decoded picture upright by its recorded orientation (the
// Exif/TIFF Orientation tag: 1 upright, 2 mirrored, 3 turned half round,
// 4 flipped, 5-8 the same four with rows and columns exchanged).
#pragma once

#include "raster.h"

namespace imageio {

// The picture as it is meant to be shown: for 5-8 its width, height and
// resolution are exchanged. Values outside 2-8 leave it as it is. Throws
// std::bad_alloc when the turned copy does not fit in memory or its rows
// would be too long for the raster (see Raster::reshape).
void orient(Raster& raster, int orientation);

}  // namespace imageio
