#include "second_chance/module_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/heap.h"

namespace lattix {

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
// in (every pixel does on the grid the symbol was scaled from). The scored
// rows' colours are told once, and each grid's centre columns once for all
// rows. False when memory runs out.
bool fit_grid(const common::GreyImage& image, const InkBox& box, long modules, ModuleGrid& best) {
    constexpr int kPitchSteps = 24, kPhaseSteps = 10, kMaxRowsScored = 48;
    const int width = box.x1 - box.x0 + 1, height = box.y1 - box.y0 + 1;
    const int mid = (box.paper + box.ink) / 2;
    const int row_step = std::max(1, height / kMaxRowsScored);
    const std::size_t n = static_cast<std::size_t>(width);
    const std::size_t scored_rows = static_cast<std::size_t>((height - 1) / row_step + 1);
    const platform::GlobalBlock<std::uint8_t> buffer(
        static_cast<std::uint8_t*>(platform::global_alloc(n * sizeof(int) + scored_rows * n)));
    if (!buffer) return false;
    int* const centres = reinterpret_cast<int*>(buffer.get());
    std::uint8_t* const dark = buffer.get() + n * sizeof(int);
    for (std::size_t r = 0; r < scored_rows; ++r) {
        const std::uint8_t* row =
            image.pixels +
            static_cast<std::size_t>(box.y0 + static_cast<int>(r) * row_step) * static_cast<std::size_t>(image.width) +
            box.x0;
        for (std::size_t x = 0; x < n; ++x) dark[r * n + x] = row[x] < mid;
    }
    best = ModuleGrid{};
    best.modules = modules;
    best.pitch = static_cast<double>(width) / static_cast<double>(modules);
    long best_score = -1;
    for (int i = 0; i <= kPitchSteps; ++i) {
        ModuleGrid g;
        g.modules = modules;
        g.pitch = (width - 1.0 + 2.0 * i / kPitchSteps) / static_cast<double>(modules);
        for (int k = 0; k <= kPhaseSteps; ++k) {
            g.phase = -0.5 + static_cast<double>(k) / kPhaseSteps;
            for (int x = box.x0; x <= box.x1; ++x) {
                const long m =
                    std::clamp(static_cast<long>(std::floor((x + 0.5 - box.x0 - g.phase) / g.pitch)), 0L, modules - 1);
                centres[x - box.x0] = g.column(m, box) - box.x0;
            }
            long score = 0;
            for (std::size_t r = 0; r < scored_rows; ++r) {
                const std::uint8_t* row = dark + r * n;
                int agree = 0;
                for (std::size_t x = 0; x < n; ++x) agree += row[x] == row[centres[x]];
                score += agree;
            }
            if (score > best_score) {
                best_score = score;
                best = g;
            }
        }
    }
    return true;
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
    ModuleGrid grid;
    if (!fit_grid(image, box, modules, grid)) return nullptr;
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

}  // namespace lattix
