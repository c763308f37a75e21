#include "second_chance/image_symbol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "lattix.h"
#include "second_chance/enhance.h"
#include "second_chance/module_grid.h"
#include "second_chance/page_variants.h"
#include "second_chance/resample.h"
#include "second_chance/symbol_measure.h"

namespace lattix {

namespace {

constexpr double kTargetModulePx = 3.5;
// Wide modules are read at a smaller scale (the reader handles them
// there, at a fraction of the work); narrow ones are enlarged at most
// four times.
constexpr double kMinScale = 0.3;
constexpr double kMaxScale = 4.0;
// A row crossing a symbol holds its start pattern, left row indicator and
// at least one codeword: 24 elements.
constexpr int kMinElements = 24;
constexpr int kMinContrast = 40;
// Structure-tensor coherence of PDF417 lies well inside these bounds (bar
// edges against row edges); a linear barcode gives over 0.9, noise
// almost 0.
constexpr double kMaxCoherence = 0.8;
constexpr double kMinCoherence = 0.03;
// Aliasing widens a module by a pixel here and there, which matters while
// a module is under two pixels; the grid then gives each module 4.
constexpr double kMaxAliasedModulePx = 2.0;
constexpr int kGridPixelsPerModule = 4;
constexpr int kGridMargin = 16;
// From this module width up the reader takes the crop at its own scale:
// tight crops of two-pixel modules read there as often as enlarged (9 of
// 10 measured), at a third of the work and with no resampling.
constexpr double kMinNativeModulePx = 1.8;
// Below this coherence the structure tensor's angle is noise (a damaged or
// speckled crop), and the image is read upright first, as most are made.
constexpr double kMinOrientationCoherence = 0.1;

std::size_t at(int x, int y, int cols) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) + x; }

void flip_columns(common::GreyImage& image) {
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.pixels + at(0, y, image.width);
        std::reverse(row, row + image.width);
    }
}

// A cut-out read as it is, then mirrored (a symbol seen from the back),
// which it leaves flipped.
int read_as_printed_and_mirrored(common::GreyImage& cut, ReadingBuffers& work, char* text, short* textLength,
                                 short* corrected, LattixSymbolInfo* info) {
    const int status = read_cut_out(cut, margin_threshold(cut), work, text, textLength, corrected, true, info);
    if (status == 0) return 0;
    flip_columns(cut);
    return read_cut_out(cut, margin_threshold(cut), work, text, textLength, corrected, true, info) == 0 ? 0 : status;
}

// One orientation of the image: the symbol cut out with its quiet zone,
// resampled to the reading scale, read as it is and mirrored.
int read_orientation(const common::GreyImage& image, const InkBox& box, double max_pixels, ReadingBuffers& work,
                     char* text, short* textLength, short* corrected, LattixSymbolInfo* info) {
    if (!box.found()) return LATTIX_NO_CANDIDATE;
    const double module = element_module_width(image, box.paper, box.ink);
    if (module <= 0) return LATTIX_NO_START;
    const int margin = static_cast<int>(std::ceil(std::max(4.0, 4 * module)));
    const common::GreyImagePtr padded = with_quiet_zone(image, box, margin);
    if (!padded) return LATTIX_NO_MEMORY;
    fill_blank_rows(*padded, margin, box.paper, box.ink);

    // Modules of about two pixels and more, which the reader would enlarge,
    // are read at their own scale first.
    const bool enlarged = kTargetModulePx / module > 1;
    if (enlarged && module >= kMinNativeModulePx &&
        read_cut_out(*padded, margin_threshold(*padded), work, text, textLength, corrected, true, info) == 0)
        return 0;

    // Less enlargement when the budget is short, down to the image's own
    // scale; below that the image is not read as a symbol.
    double scale = std::clamp(kTargetModulePx / module, kMinScale, kMaxScale);
    const double padded_pixels = static_cast<double>(padded->width) * padded->height;
    if (padded_pixels * scale * scale > max_pixels) scale = std::max(std::sqrt(max_pixels / padded_pixels), 1.0);
    SampleFrame frame;
    frame.centre_x = padded->width / 2.0;
    frame.centre_y = padded->height / 2.0;
    frame.scale = scale;
    frame.cols = static_cast<int>(std::lround(padded->width * scale));
    frame.rows = static_cast<int>(std::lround(padded->height * scale));
    if (frame.cols < 1 || frame.rows < 1 || static_cast<double>(frame.cols) * frame.rows > max_pixels)
        return LATTIX_NO_MEMORY;
    const common::GreyImagePtr cut = resample_cubic(*padded, frame);
    if (!cut) return LATTIX_NO_MEMORY;

    const int status = read_as_printed_and_mirrored(*cut, work, text, textLength, corrected, info);
    if (status == 0) return 0;
    // Modules near a pixel wide may be aliased: then the symbol is read
    // again on its own module grid.
    if (module < kMaxAliasedModulePx) {
        const common::GreyImagePtr grid =
            module_grid_image(image, box, module, kGridPixelsPerModule, kGridMargin, max_pixels);
        if (grid && read_as_printed_and_mirrored(*grid, work, text, textLength, corrected, info) == 0) return 0;
    }
    return status;
}

}  // namespace

InkBox ink_box(const common::GreyImage& image) {
    InkBox box;
    const std::array<int, 2> p = grey_percentiles(image, 0.05, 0.95);
    box.ink = p[0];
    box.paper = p[1];
    if (box.paper - box.ink < kMinContrast) return box;
    const int mid = (box.paper + box.ink) / 2;
    box.x0 = image.width;
    box.y0 = image.height;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels + at(0, y, image.width);
        // From each end to its first dark pixel: most rows of a crop stop
        // within a few pixels.
        int first = 0, last = image.width - 1;
        while (first < image.width && row[first] >= mid) ++first;
        if (first == image.width) continue;
        while (row[last] >= mid) --last;
        box.x0 = std::min(box.x0, first);
        box.x1 = std::max(box.x1, last);
        box.y0 = std::min(box.y0, y);
        box.y1 = std::max(box.y1, y);
    }
    return box;
}

bool ink_fills_image(const common::GreyImage& image, const InkBox& box) {
    return box.found() && box.area() >= 0.35 * image.height * image.width;
}

double element_module_width(const common::GreyImage& upright, int paper, int ink) {
    const int mid = (paper + ink) / 2;
    std::vector<double> widths;
    for (int y = 0; y < upright.height; ++y) {
        const std::uint8_t* row = upright.pixels + at(0, y, upright.width);
        int elements = 0, first = -1, last = -1;
        bool dark = false;
        for (int x = 0; x < upright.width; ++x) {
            const bool d = row[x] < mid;
            if (d) {
                if (first < 0) first = x;
                last = x;
            }
            if (first >= 0 && d != dark) ++elements;
            dark = d;
        }
        // Runs counted up to the last light one after the last bar.
        if (!dark && elements > 0) --elements;
        if (elements < kMinElements) continue;
        // A full row has 33 + 8 c elements in 69 + 17 c modules.
        const double modules = (17.0 * elements - 9) / 8;
        widths.push_back((last - first + 1) / modules);
    }
    if (widths.size() < 3) return 0;
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
    return widths[widths.size() / 2];
}

void fill_blank_rows(common::GreyImage& image, int margin, int paper, int ink) {
    const int mid = (paper + ink) / 2;
    const int y0 = margin, y1 = image.height - 1 - margin, x0 = margin, x1 = image.width - 1 - margin;
    if (y1 - y0 < 2 || x1 < x0) return;
    std::vector<int> dark(static_cast<std::size_t>(image.height), 0);
    for (int y = y0; y <= y1; ++y) {
        const std::uint8_t* row = image.pixels + at(0, y, image.width);
        for (int x = x0; x <= x1; ++x) dark[static_cast<std::size_t>(y)] += row[x] < mid;
    }
    // Blank: under a tenth of the ink of a typical row (a third of its
    // width or more is dark in every PDF417 row).
    const int width = x1 - x0 + 1;
    const auto blank = [&](int y) { return dark[static_cast<std::size_t>(y)] * 30 < width; };
    for (int y = y0 + 1; y < y1; ++y) {
        if (!blank(y)) continue;
        int above = y - 1, below = y + 1;
        while (above >= y0 && blank(above)) --above;
        while (below <= y1 && blank(below)) ++below;
        if (above < y0 || below > y1) continue;  // the symbol's own edge
        const int source = y - above <= below - y ? above : below;
        std::memcpy(image.pixels + at(0, y, image.width), image.pixels + at(0, source, image.width),
                    static_cast<std::size_t>(image.width));
    }
}

common::GreyImagePtr with_quiet_zone(const common::GreyImage& image, const InkBox& box, int margin) {
    if (!box.found() || margin < 0) return nullptr;
    const int cols = box.x1 - box.x0 + 1 + 2 * margin, rows = box.y1 - box.y0 + 1 + 2 * margin;
    common::GreyImagePtr out(common::new_grey_image(256, rows, cols));
    if (!out) return out;
    std::memset(out->pixels, box.paper, static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    const int width = box.x1 - box.x0 + 1;
    for (int y = box.y0; y <= box.y1; ++y)
        std::memcpy(out->pixels + at(margin, y - box.y0 + margin, cols), image.pixels + at(box.x0, y, image.width),
                    static_cast<std::size_t>(width));
    return out;
}

bool symbol_like_direction(const common::GreyImage& image, EdgeDirection& d) {
    d = edge_direction(image, {0, 0, image.width - 1, image.height - 1});
    return d.coherence >= kMinCoherence && d.coherence <= kMaxCoherence;
}

int read_image_as_symbol(const common::GreyImage& image, const InkBox& box, const EdgeDirection& d, double max_pixels,
                         ReadingBuffers& work, char* text, short* textLength, short* corrected,
                         LattixSymbolInfo* info) {
    // The likelier orientation first: the structure tensor's, which the
    // bars decide unless the print is damaged along its rows; the
    // quarter-turned copy is made only when it is read.
    const bool upright_first = d.coherence < kMinOrientationCoherence || std::fabs(d.angle) <= std::numbers::pi / 4;
    common::GreyImagePtr turned;
    if (!upright_first) {
        turned = quarter_turned_page(image);
        if (!turned) return LATTIX_NO_MEMORY;
    }
    // The image's own box is the caller's; the turned copy's is found in it.
    const auto read_turned = [&] {
        return read_orientation(*turned, ink_box(*turned), max_pixels, work, text, textLength, corrected, info);
    };
    const int status = upright_first ? read_orientation(image, box, max_pixels, work, text, textLength, corrected, info)
                                     : read_turned();
    if (status == 0) return 0;
    if (upright_first) {
        turned = quarter_turned_page(image);
        if (!turned) return LATTIX_NO_MEMORY;
        return read_turned() == 0 ? 0 : status;
    }
    return read_orientation(image, box, max_pixels, work, text, textLength, corrected, info) == 0 ? 0 : status;
}

}  // namespace lattix
