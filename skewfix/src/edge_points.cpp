#include "edge_points.h"

#include <cstdlib>

namespace skewfix {
namespace {

// Sobel responses below this (about a 16-level step) are not edges.
constexpr int kMinStrength = 64;

// Where between its neighbours the gradient peaks, from a parabola through
// the three responses: -0.5 to 0.5 pixel.
float peak_offset(int before, int at, int after) {
    const int denom = before - 2 * at + after;
    if (denom >= 0) return 0;
    const float offset = 0.5f * static_cast<float>(before - after) / static_cast<float>(denom);
    return offset < -0.5f ? -0.5f : offset > 0.5f ? 0.5f : offset;
}

void thin_out(std::vector<EdgePoint>& points, std::size_t max_points) {
    if (max_points == 0 || points.size() <= max_points) return;
    const double step = static_cast<double>(points.size()) / static_cast<double>(max_points);
    std::vector<EdgePoint> kept;
    kept.reserve(max_points);
    for (std::size_t i = 0; i < max_points; ++i) kept.push_back(points[static_cast<std::size_t>(i * step)]);
    points.swap(kept);
}

}  // namespace

common::Raster<std::uint8_t> reduce(const common::GreyView& image, int factor) {
    if (factor < 1) factor = 1;
    common::Raster<std::uint8_t> out(image.height / factor, image.width / factor, 0, image.order);
    if (out.empty()) return out;
    if (factor == 2) {  // the common case, without the inner loops
        for (int oy = 0; oy < out.height; ++oy) {
            const std::uint8_t* r0 = image.pixels + static_cast<std::size_t>(2 * oy) * image.row_step();
            const std::uint8_t* r1 = r0 + image.row_step();
            std::uint8_t* dst = out.cells.data() + static_cast<std::size_t>(oy) * out.width;
            for (int ox = 0; ox < out.width; ++ox)
                dst[ox] =
                    static_cast<std::uint8_t>((r0[2 * ox] + r0[2 * ox + 1] + r1[2 * ox] + r1[2 * ox + 1] + 2) >> 2);
        }
        return out;
    }
    const int area = factor * factor;
    std::vector<int> sums(static_cast<std::size_t>(out.width));
    for (int oy = 0; oy < out.height; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < factor; ++dy) {
            const std::uint8_t* row = image.pixels + static_cast<std::size_t>(oy * factor + dy) * image.row_step();
            for (int ox = 0; ox < out.width; ++ox) {
                const std::uint8_t* p = row + static_cast<std::size_t>(ox) * factor;
                int s = 0;
                for (int dx = 0; dx < factor; ++dx) s += p[dx];
                sums[static_cast<std::size_t>(ox)] += s;
            }
        }
        std::uint8_t* dst = out.cells.data() + static_cast<std::size_t>(oy) * out.width;
        for (int ox = 0; ox < out.width; ++ox)
            dst[ox] = static_cast<std::uint8_t>((sums[static_cast<std::size_t>(ox)] + area / 2) / area);
    }
    return out;
}

EdgeSet find_edges(const common::GreyView& image, int factor, std::size_t max_points) {
    EdgeSet edges;
    const int w = image.width;
    const int h = image.height;
    if (w < 5 || h < 5) return edges;
    // Sobel responses of the whole image, borders left at zero.
    std::vector<int> gx(static_cast<std::size_t>(w) * h, 0);
    std::vector<int> gy(static_cast<std::size_t>(w) * h, 0);
    for (int y = 1; y < h - 1; ++y) {
        const std::uint8_t* up = image.pixels + static_cast<std::size_t>(y + 1) * image.row_step();
        const std::uint8_t* mid = image.pixels + static_cast<std::size_t>(y) * image.row_step();
        const std::uint8_t* down = image.pixels + static_cast<std::size_t>(y - 1) * image.row_step();
        int* rx = gx.data() + static_cast<std::size_t>(y) * w;
        int* ry = gy.data() + static_cast<std::size_t>(y) * w;
        for (int x = 1; x < w - 1; ++x) {
            rx[x] = (up[x + 1] + 2 * mid[x + 1] + down[x + 1]) - (up[x - 1] + 2 * mid[x - 1] + down[x - 1]);
            ry[x] = (up[x - 1] + 2 * up[x] + up[x + 1]) - (down[x - 1] + 2 * down[x] + down[x + 1]);
        }
    }
    const float scale = static_cast<float>(factor);
    const float centre = 0.5f * static_cast<float>(factor - 1);
    // Keep the points that are strongest across their edge (thin edges).
    for (int y = 2; y < h - 2; ++y) {
        for (int x = 2; x < w - 2; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const int ax = std::abs(gx[i]);
            const int ay = std::abs(gy[i]);
            if (ax + ay < kMinStrength) continue;
            EdgePoint point{x * scale + centre, y * scale + centre, static_cast<float>(ax + ay)};
            if (ay >= ax) {
                const int below = std::abs(gy[i - w]), above = std::abs(gy[i + w]);
                if (ay >= below && ay > above) {
                    point.y += scale * peak_offset(below, ay, above);
                    edges.along_rows.push_back(point);
                }
            } else {
                const int left = std::abs(gx[i - 1]), right = std::abs(gx[i + 1]);
                if (ax >= left && ax > right) {
                    point.x += scale * peak_offset(left, ax, right);
                    edges.along_columns.push_back(point);
                }
            }
        }
    }
    thin_out(edges.along_rows, max_points);
    thin_out(edges.along_columns, max_points);
    return edges;
}

}  // namespace skewfix
