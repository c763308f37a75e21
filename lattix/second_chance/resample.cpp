#include "second_chance/resample.h"

#include <algorithm>
#include <cmath>

namespace lattix {

double cubic_weight(double t) {
    t = std::fabs(t);
    if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
    if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
    return 0;
}

common::GreyImagePtr resample_cubic(const common::GreyImage& page, const SampleFrame& f) {
    if (f.rows < 1 || f.cols < 1 || f.scale <= 0 || page.rows < 1 || page.cols < 1) return nullptr;
    common::GreyImagePtr out(common::new_grey_image(256, f.rows, f.cols));
    if (!out) return nullptr;
    const double c = std::cos(f.angle) / f.scale;
    const double s = std::sin(f.angle) / f.scale;
    const int last_x = page.cols - 1;
    const int last_y = page.rows - 1;
    for (int v = 0; v < f.rows; ++v) {
        const double dv = v + 0.5 - f.rows / 2.0;
        std::uint8_t* row = out->pixels + static_cast<std::size_t>(v) * f.cols;
        for (int u = 0; u < f.cols; ++u) {
            const double du = u + 0.5 - f.cols / 2.0;
            // Pixel centres of the page sit at whole coordinates.
            const double x = f.centre_x + c * du - s * dv - 0.5;
            const double y = f.centre_y + s * du + c * dv - 0.5;
            const double fx = std::floor(x), fy = std::floor(y);
            const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            double wx[4], wy[4];
            for (int k = 0; k < 4; ++k) {
                wx[k] = cubic_weight(x - (fx + k - 1));
                wy[k] = cubic_weight(y - (fy + k - 1));
            }
            double sum = 0;
            for (int j = 0; j < 4; ++j) {
                const int py = std::clamp(iy + j - 1, 0, last_y);
                const std::uint8_t* src = page.pixels + static_cast<std::size_t>(py) * page.cols;
                double line = 0;
                for (int k = 0; k < 4; ++k) line += wx[k] * src[std::clamp(ix + k - 1, 0, last_x)];
                sum += wy[j] * line;
            }
            row[u] = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return out;
}

}  // namespace lattix
