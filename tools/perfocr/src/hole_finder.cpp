#include "hole_finder.h"

#include "common/resolution.h"
#include "glyph_table_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace perfocr {
namespace {

// A hole is about a third of a millimetre across; a spot wider than this is
// print, a photo edge, or two holes run together by blur (whose centre lies
// between two cells and would throw the lattice off).
constexpr double kMaxHoleExtentMm = 0.6;

// The card's own level: the 75th percentile of the region (holes and print
// are the minority of the field).
int card_level(const RegionRaster& region) {
    std::array<std::size_t, 256> histogram{};
    for (std::uint8_t v : region.grey) ++histogram[v];
    const std::size_t wanted = region.grey.size() * 3 / 4;
    std::size_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[static_cast<std::size_t>(v)];
        if (seen > wanted) return v;
    }
    return 255;
}

}  // namespace

std::vector<HoleCentre> find_holes(const RegionRaster& region) {
    std::vector<HoleCentre> holes;
    const int w = region.width, h = region.height;
    const int card = card_level(region);
    const int threshold = card * 60 / 100;  // a hole pixel is well below the card
    if (threshold < 8) return holes;
    const double max_extent = kMaxHoleExtentMm * region.pixels_per_mm;
    std::vector<std::uint8_t> seen(region.grey.size(), 0);
    std::vector<int> stack;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            const std::size_t start = static_cast<std::size_t>(y0) * w + x0;
            if (seen[start] || region.grey[start] >= threshold) continue;
            // Flood the 4-connected dark spot, weighting by darkness.
            double sw = 0, sx = 0, sy = 0;
            int area = 0;
            int min_x = x0, max_x = x0, min_y = y0, max_y = y0;
            seen[start] = 1;
            stack.assign(1, static_cast<int>(start));
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                const int x = i % w, y = i / w;
                const double weight = threshold - region.grey[static_cast<std::size_t>(i)];
                sw += weight;
                ++area;
                sx += weight * (x + 0.5);
                sy += weight * (y + 0.5);
                min_x = std::min(min_x, x);
                max_x = std::max(max_x, x);
                min_y = std::min(min_y, y);
                max_y = std::max(max_y, y);
                const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                    const std::size_t j = static_cast<std::size_t>(n[1]) * w + n[0];
                    if (seen[j] || region.grey[j] >= threshold) continue;
                    seen[j] = 1;
                    stack.push_back(static_cast<int>(j));
                }
            }
            if (max_x - min_x + 1 > max_extent || max_y - min_y + 1 > max_extent || sw <= 0) continue;
            if (holes.size() > kMaxHoles) return holes;
            holes.push_back(HoleCentre{region.left + sx / sw, region.top + sy / sw, area,
                                       std::max(max_x - min_x, max_y - min_y) + 1});
        }
    }
    return holes;
}

PitchRange perforation_pitch_range(double pixels_per_mm) {
    // The template is a size in pixels at its own resolution; a page of
    // another resolution is held to the same millimetres.
    const bool high = pixels_per_mm * 25.4 >= 250;
    const double template_side = high ? sievra_glyphs::kHoleTemplate300Size : sievra_glyphs::kHoleTemplate200Size;
    const double template_ppmm = (high ? common::kPelsPerMetre300Dpi : common::kPelsPerMetre200Dpi) / 1000.0;
    const double side = template_side * pixels_per_mm / template_ppmm;
    const double tolerance = sievra_glyphs::kGridScaleTolerance;
    return PitchRange{(1 - tolerance) * side, (1 + tolerance) * side};
}

bool is_perforation_pitch(double pitch, double pixels_per_mm) {
    const PitchRange range = perforation_pitch_range(pixels_per_mm);
    return pitch >= range.min && pitch <= range.max;
}

double hole_pitch(const std::vector<HoleCentre>& holes, double pixels_per_mm) {
    const double nominal = 0.5 * pixels_per_mm;
    if (holes.size() < 3) return nominal;
    const double reach = 0.8 * pixels_per_mm;
    double min_x = holes[0].x, min_y = holes[0].y, max_x = holes[0].x, max_y = holes[0].y;
    for (const HoleCentre& h : holes) {
        min_x = std::min(min_x, h.x);
        min_y = std::min(min_y, h.y);
        max_x = std::max(max_x, h.x);
        max_y = std::max(max_y, h.y);
    }
    // Buckets of about four holes' worth of area each, whatever the
    // resolution, so that the table never outgrows the holes and no bucket
    // holds more holes than its area allows (buckets as wide as the reach
    // would hold every hole at an absurd resolution). A hole's nearest
    // neighbour is looked for ring by ring around its bucket, until the
    // ring lies farther than the best distance so far or than the reach.
    const double area = (max_x - min_x + 1) * (max_y - min_y + 1);
    const double cell = std::sqrt(area / (4.0 * static_cast<double>(holes.size())));
    const int cols = static_cast<int>((max_x - min_x) / cell) + 1;
    const int rows = static_cast<int>((max_y - min_y) / cell) + 1;
    auto bucket_of = [&](const HoleCentre& h) {
        return static_cast<std::size_t>(static_cast<int>((h.y - min_y) / cell)) * cols +
               static_cast<std::size_t>((h.x - min_x) / cell);
    };
    const std::size_t buckets = static_cast<std::size_t>(cols) * rows;
    std::vector<std::size_t> first(buckets + 1, 0);  // counting sort of the holes by bucket
    for (const HoleCentre& h : holes) ++first[bucket_of(h) + 1];
    for (std::size_t b = 0; b < buckets; ++b) first[b + 1] += first[b];
    std::vector<std::size_t> order(holes.size());
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < holes.size(); ++i) order[fill[bucket_of(holes[i])]++] = i;

    std::vector<double> nearest;
    nearest.reserve(holes.size());
    const int max_ring = std::max(cols, rows);
    for (const HoleCentre& h : holes) {
        const int bx = static_cast<int>((h.x - min_x) / cell), by = static_cast<int>((h.y - min_y) / cell);
        double best = reach * reach;
        bool found = false;
        auto search = [&](int x, int y) {
            const std::size_t b = static_cast<std::size_t>(y) * cols + x;
            for (std::size_t k = first[b]; k < first[b + 1]; ++k) {
                const HoleCentre& o = holes[order[k]];
                const double d = (o.x - h.x) * (o.x - h.x) + (o.y - h.y) * (o.y - h.y);
                if (d > 0 && d <= best) {
                    best = d;
                    found = true;
                }
            }
        };
        for (int ring = 0; ring <= max_ring; ++ring) {
            // Every hole of this ring of buckets is at least ring - 1 cells away.
            const double gap = (ring - 1) * cell;
            if (ring > 1 && gap * gap > best) break;
            const int x_from = std::max(bx - ring, 0), x_to = std::min(bx + ring, cols - 1);
            const int y_from = std::max(by - ring + 1, 0), y_to = std::min(by + ring - 1, rows - 1);
            if (by - ring >= 0)
                for (int x = x_from; x <= x_to; ++x) search(x, by - ring);
            if (ring > 0 && by + ring < rows)
                for (int x = x_from; x <= x_to; ++x) search(x, by + ring);
            if (ring > 0 && bx - ring >= 0)
                for (int y = y_from; y <= y_to; ++y) search(bx - ring, y);
            if (ring > 0 && bx + ring < cols)
                for (int y = y_from; y <= y_to; ++y) search(bx + ring, y);
        }
        if (found) nearest.push_back(std::sqrt(best));
    }
    return pitch_from_distances(std::move(nearest), pixels_per_mm);
}

double pitch_from_distances(std::vector<double> nearest, double pixels_per_mm) {
    if (nearest.size() < 3) return 0.5 * pixels_per_mm;
    // The lower quartile is the pitch even when many holes have lost their
    // closest neighbours (their nearest one is then a diagonal or two cells
    // away); the distances close to it give the final figure.
    std::nth_element(nearest.begin(), nearest.begin() + nearest.size() / 4, nearest.end());
    const double quartile = nearest[nearest.size() / 4];
    double sum = 0;
    int count = 0;
    for (double d : nearest)
        if (std::abs(d - quartile) <= 0.15 * quartile) {
            sum += d;
            ++count;
        }
    return count > 0 ? sum / count : quartile;
}

}  // namespace perfocr
