#include "find/cut_out.h"

#include <algorithm>
#include <cmath>

namespace mrz {

Strip cut_line(const PageView& page, const ZoneGrid& zone, int index) {
    const ZoneLine& line = zone.line[static_cast<std::size_t>(index)];
    Strip strip;
    strip.length = zone.length;
    strip.width = zone.length * kCellWidth + 2 * kStripMargin;
    strip.dark.assign(static_cast<std::size_t>(strip.width) * kStripHeight, 0.0f);
    // Page pixels per strip pixel, along the line and across it.
    const double ax = line.sx / kCellWidth, ay = line.sy / kCellWidth;
    const double cx = -ay, cy = ax;
    const double scale = std::hypot(ax, ay);
    const int samples = std::clamp(static_cast<int>(std::ceil(scale)), 1, 8);
    // Strip pixel (u, v) has its centre at u + 0.5, v + 0.5; the first
    // cell's centre is at kStripMargin + kCellWidth / 2, kStripMiddle.
    const double u0 = kStripMargin + kCellWidth / 2.0, v0 = kStripMiddle;
    for (int v = 0; v < kStripHeight; ++v)
        for (int u = 0; u < strip.width; ++u) {
            double sum = 0;
            for (int sv = 0; sv < samples; ++sv)
                for (int su = 0; su < samples; ++su) {
                    const double du = u + (su + 0.5) / samples - u0, dv = v + (sv + 0.5) / samples - v0;
                    sum += page.sample(line.x0 + du * ax + dv * cx, line.y0 + du * ay + dv * cy);
                }
            strip.dark[static_cast<std::size_t>(v) * static_cast<std::size_t>(strip.width) +
                       static_cast<std::size_t>(u)] = static_cast<float>(255.0 - sum / (samples * samples));
        }
    return strip;
}

}  // namespace mrz
