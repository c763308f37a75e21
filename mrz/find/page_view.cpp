#include "find/page_view.h"

#include <cmath>

namespace mrz {

float PageView::sample(double x, double y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const double ax = x - fx, ay = y - fy;
    auto value = [&](int px, int py) -> double {
        if (px < 0 || py < 0 || px >= grey.width || py >= grey.height) return 255.0;
        return at(px, py);
    };
    const double top = value(x0, y0) * (1 - ax) + value(x0 + 1, y0) * ax;
    const double bottom = value(x0, y0 + 1) * (1 - ax) + value(x0 + 1, y0 + 1) * ax;
    return static_cast<float>(top * (1 - ay) + bottom * ay);
}

}  // namespace mrz
