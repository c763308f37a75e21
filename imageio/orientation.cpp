#include "orientation.h"

#include <cstring>
#include <utility>

namespace imageio {

void orient(Raster& raster, int orientation) {
    if (orientation < 2 || orientation > 8) return;
    const int w = raster.width(), h = raster.height(), c = raster.channels;
    const bool exchanged = orientation >= 5;
    const int out_w = exchanged ? h : w;
    const int out_h = exchanged ? w : h;
    Raster turned;
    turned.reshape(out_w, out_h, c);
    for (int y = 0; y < out_h; ++y) {
        std::uint8_t* row = turned.samples.row(y).data();
        for (int x = 0; x < out_w; ++x) {
            // The stored pixel that is shown at (x, y).
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x, sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y, sy = x; break;
                case 6: sx = y, sy = h - 1 - x; break;
                case 7: sx = w - 1 - y, sy = h - 1 - x; break;
                default: sx = w - 1 - y, sy = x; break;  // 8
            }
            const std::size_t from = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + sx) * c;
            std::memcpy(row + static_cast<std::size_t>(x) * c, raster.samples.cells.data() + from,
                        static_cast<std::size_t>(c));
        }
    }
    raster.samples = std::move(turned.samples);
    if (exchanged && raster.resolution) std::swap(raster.resolution->x_ppm, raster.resolution->y_ppm);
}

}  // namespace imageio
