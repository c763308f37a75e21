#include "module_grid_reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lattix_reference {

using lattix::InkBox;

namespace {

struct ModuleGrid {
    double pitch = 1;  // pixels per module
    double phase = 0;  // where module 0 begins, in pixels from the ink's first column
    long modules = 0;
    // The column of the pixel under module m's centre.
    int column(long m, const InkBox& box) const {
        const double x = box.x0 + phase + (static_cast<double>(m) + 0.5) * pitch;
        return std::clamp(static_cast<int>(std::floor(x)), box.x0, box.x1);
    }
};

// The ink spans its modules to within a pixel at each end, which over a
// hundred modules puts the last centres off by more than a module's slack,
// so the pitch and phase are searched: the grid taken is the one under
// which most pixels have the colour of the centre of the module they lie
// in (every pixel does on the grid the symbol was scaled from).
ModuleGrid fit_grid(const common::GreyImage& image, const InkBox& box, long modules) {
    constexpr int kPitchSteps = 24, kPhaseSteps = 10, kMaxRowsScored = 48;
    const int width = box.x1 - box.x0 + 1, height = box.y1 - box.y0 + 1;
    const int mid = (box.paper + box.ink) / 2;
    const int row_step = std::max(1, height / kMaxRowsScored);
    ModuleGrid best;
    best.modules = modules;
    best.pitch = static_cast<double>(width) / static_cast<double>(modules);
    long best_score = -1;
    for (int i = 0; i <= kPitchSteps; ++i) {
        ModuleGrid g;
        g.modules = modules;
        g.pitch = (width - 1.0 + 2.0 * i / kPitchSteps) / static_cast<double>(modules);
        for (int k = 0; k <= kPhaseSteps; ++k) {
            g.phase = -0.5 + static_cast<double>(k) / kPhaseSteps;
            long score = 0;
            for (int y = box.y0; y <= box.y1; y += row_step) {
                const std::uint8_t* row =
                    image.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
                for (int x = box.x0; x <= box.x1; ++x) {
                    const long m = std::clamp(static_cast<long>(std::floor((x + 0.5 - box.x0 - g.phase) / g.pitch)), 0L,
                                              modules - 1);
                    score += (row[x] < mid) == (row[g.column(m, box)] < mid);
                }
            }
            if (score > best_score) {
                best_score = score;
                best = g;
            }
        }
    }
    return best;
}

}  // namespace

common::GreyImagePtr module_grid_image(const common::GreyImage& image, const InkBox& box, double module,
                                       int pixels_per_module, int margin, double max_pixels) {
    if (!box.found() || !(module > 0) || pixels_per_module < 1 || margin < 0) return nullptr;
    if (box.x1 >= image.width || box.y1 >= image.height || box.x0 < 0 || box.y0 < 0) return nullptr;
    const int width = box.x1 - box.x0 + 1, height = box.y1 - box.y0 + 1;
    // The whole module count across the ink; its exact pitch follows.
    const long modules = std::lround(width / module);
    if (modules < 1 || modules > 4 * 1200) return nullptr;
    const ModuleGrid grid = fit_grid(image, box, modules);
    const double pitch = grid.pitch;
    const double k = pixels_per_module;
    const double cols = static_cast<double>(modules) * k + 2.0 * margin;
    const double rows = std::round(height * k / pitch) + 2.0 * margin;
    if (!(cols * rows <= max_pixels) || rows < 1 + 2.0 * margin) return nullptr;
    common::GreyImagePtr out(common::new_grey_image(256, static_cast<int>(rows), static_cast<int>(cols)));
    if (!out) return out;
    const auto paper = static_cast<std::uint8_t>(box.paper);
    std::memset(out->pixels, paper, static_cast<std::size_t>(out->height) * static_cast<std::size_t>(out->width));
    const int inner_rows = out->height - 2 * margin;
    for (int y = 0; y < inner_rows; ++y) {
        const int sy = std::min(box.y0 + static_cast<int>((y + 0.5) * pitch / k), box.y1);
        const std::uint8_t* source =
            image.pixels + static_cast<std::size_t>(sy) * static_cast<std::size_t>(image.width);
        std::uint8_t* target =
            out->pixels + static_cast<std::size_t>(y + margin) * static_cast<std::size_t>(out->width) + margin;
        for (long m = 0; m < modules; ++m) {
            const int sx = grid.column(m, box);
            std::memset(target + m * pixels_per_module, source[sx], static_cast<std::size_t>(pixels_per_module));
        }
    }
    return out;
}

}  // namespace lattix_reference
