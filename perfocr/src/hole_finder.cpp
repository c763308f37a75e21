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
    for (std::uint8_t v : region.cells) ++histogram[v];
    const std::size_t wanted = region.cells.size() * 3 / 4;
    std::size_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[static_cast<std::size_t>(v)];
        if (seen > wanted) return v;
    }
    return 255;
}

// Faint holes that blur has run together form one spot with a saddle
// between them; a spot up to the size of a glyph is cut at its saddles.
// Larger spots are print or edges.
constexpr double kMaxMergedExtentMm = 3.6;
// The levels the saddles are looked for at, every kSplitStep grey levels;
// a part of fewer than kMinPartArea pixels is noise.
constexpr int kSplitStep = 4;
constexpr int kMinPartArea = 2;
// Largest side of a spot that is cut, pixels, whatever the resolution.
constexpr double kMaxCutExtent = 128;

struct Spot {
    std::vector<int> pixels;  // indices into the region's grey values
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    int darkest = 255;
    int extent() const { return std::max(max_x - min_x, max_y - min_y) + 1; }
};

// The 4-connected pixels darker than `level` from `start` that `take(j)`
// accepts (it marks them taken and says whether pixel j was free).
template <typename Take>
void flood(const RegionRaster& region, int start, int level, Take take, std::vector<int>& stack, Spot& spot) {
    const int w = region.width, h = region.height;
    spot.pixels.clear();
    spot.min_x = spot.max_x = start % w;
    spot.min_y = spot.max_y = start / w;
    spot.darkest = 255;
    take(static_cast<std::size_t>(start));
    stack.assign(1, start);
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        spot.pixels.push_back(i);
        const int x = i % w, y = i / w;
        spot.darkest = std::min<int>(spot.darkest, region.cells[static_cast<std::size_t>(i)]);
        spot.min_x = std::min(spot.min_x, x);
        spot.max_x = std::max(spot.max_x, x);
        spot.min_y = std::min(spot.min_y, y);
        spot.max_y = std::max(spot.max_y, y);
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
            const std::size_t j = static_cast<std::size_t>(n[1]) * w + n[0];
            if (region.cells[j] >= level || !take(j)) continue;
            stack.push_back(static_cast<int>(j));
        }
    }
}

// The centre of a spot, each pixel weighted by how far it lies below the
// level.
HoleCentre centre_of(const RegionRaster& region, const Spot& spot, int level) {
    double sw = 0, sx = 0, sy = 0;
    for (const int i : spot.pixels) {
        const double weight = level - region.cells[static_cast<std::size_t>(i)];
        sw += weight;
        sx += weight * (i % region.width + 0.5);
        sy += weight * (i / region.width + 0.5);
    }
    return HoleCentre{region.left + sx / sw, region.top + sy / sw, static_cast<int>(spot.pixels.size()), spot.extent()};
}

// Cuts a spot too large for one hole at its saddles: the level is lowered
// until the spot falls apart into parts darker than their saddle by
// `min_depth`; parts of a hole's size are holes (centred at that level),
// larger ones are cut again. A spot that never falls apart and never
// shrinks to a hole's size is no hole.
class SpotCutter {
public:
    SpotCutter(const RegionRaster& region, double max_extent, int min_depth)
        : region_(region), max_extent_(max_extent), min_depth_(min_depth) {}

    template <typename Emit>
    void cut(const Spot& spot, int level, Emit emit) {
        // Marks over the spot's box: which piece a pixel belongs to, and
        // which part of it a level has taken.
        box_x_ = spot.min_x;
        box_y_ = spot.min_y;
        box_w_ = spot.max_x - spot.min_x + 1;
        mark_.assign(static_cast<std::size_t>(box_w_) * (spot.max_y - spot.min_y + 1), 0);
        int next_mark = 1;
        pieces_.assign(1, Piece{spot.pixels, level});
        while (!pieces_.empty()) {
            const Piece piece = std::move(pieces_.back());
            pieces_.pop_back();
            for (int l = piece.level - kSplitStep; l > 0; l -= kSplitStep) {
                const int own = next_mark++, taken = next_mark++;
                for (const int i : piece.pixels) mark_[local(i)] = own;
                deep_.clear();
                for (const int i : piece.pixels) {
                    if (mark_[local(i)] != own || region_.cells[static_cast<std::size_t>(i)] >= l) continue;
                    auto take = [&](std::size_t j) {
                        int& m = mark_[local(static_cast<int>(j))];
                        if (m != own) return false;
                        m = taken;
                        return true;
                    };
                    flood(region_, i, l, take, stack_, part_);
                    if (static_cast<int>(part_.pixels.size()) >= kMinPartArea && l - part_.darkest >= min_depth_)
                        deep_.push_back(part_);
                }
                if (deep_.empty()) break;
                if (deep_.size() == 1 && deep_[0].extent() > max_extent_) continue;
                for (const Spot& d : deep_) {
                    if (d.extent() <= max_extent_) {
                        if (!emit(centre_of(region_, d, l))) return;
                    } else {
                        pieces_.push_back(Piece{d.pixels, l});
                    }
                }
                break;
            }
        }
    }

private:
    struct Piece {
        std::vector<int> pixels;
        int level;
    };
    std::size_t local(int i) const {
        return static_cast<std::size_t>(i / region_.width - box_y_) * box_w_ + (i % region_.width - box_x_);
    }
    const RegionRaster& region_;
    double max_extent_;
    int min_depth_;
    int box_x_ = 0, box_y_ = 0, box_w_ = 0;
    std::vector<int> mark_;
    std::vector<Piece> pieces_;
    std::vector<Spot> deep_;
    std::vector<int> stack_;
    Spot part_;
};

}  // namespace

std::vector<HoleCentre> find_holes(const RegionRaster& region, HoleLevel level) {
    std::vector<HoleCentre> holes;
    const int w = region.width, h = region.height;
    const int card = card_level(region);
    // A hole pixel lies well below the card, or, looking for faint holes,
    // clearly below it.
    const int threshold = card * (level == HoleLevel::Faint ? 80 : 60) / 100;
    if (threshold < 8) return holes;
    const double max_extent = kMaxHoleExtentMm * region.pixels_per_mm;
    // Faint holes run together more often than dark ones: their spots are
    // cut at their saddles, up to a glyph's size (and never so large that
    // their marks would cost more than a small box).
    const double max_merged_extent =
        level == HoleLevel::Faint ? std::min(kMaxMergedExtentMm * region.pixels_per_mm, kMaxCutExtent) : 0;
    SpotCutter cutter(region, max_extent, card / 30);
    std::vector<std::uint8_t> seen(region.cells.size(), 0);
    auto take = [&](std::size_t j) {
        if (seen[j]) return false;
        seen[j] = 1;
        return true;
    };
    auto emit = [&](const HoleCentre& hole) {
        if (holes.size() > kMaxHoles) return false;
        holes.push_back(hole);
        return true;
    };
    std::vector<int> stack;
    Spot spot;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            const std::size_t start = static_cast<std::size_t>(y0) * w + x0;
            if (seen[start] || region.cells[start] >= threshold) continue;
            flood(region, static_cast<int>(start), threshold, take, stack, spot);
            if (spot.extent() <= max_extent) emit(centre_of(region, spot, threshold));
            else if (spot.extent() <= max_merged_extent) cutter.cut(spot, threshold, emit);
            if (holes.size() > kMaxHoles) return holes;
        }
    }
    return holes;
}

namespace {

// The side of a mode's hole template in millimetres.
double template_side_mm(bool high) {
    const double side = high ? sievra_glyphs::kHoleTemplate300Size : sievra_glyphs::kHoleTemplate200Size;
    return side * 1000.0 / (high ? common::kPelsPerMetre300Dpi : common::kPelsPerMetre200Dpi);
}

}  // namespace

PitchRange perforation_pitch_range(double pixels_per_mm) {
    // The finest pitch is the one the template of this resolution fits
    // (finer holes are also too small to be found); the coarsest is the
    // coarsest cell any template matches, that of 200 dpi, so that a coarse
    // card reads at 300 dpi too, where the correlation and agreement
    // methods still judge it. Millimetres, whatever the resolution.
    const double tolerance = sievra_glyphs::kGridScaleTolerance;
    const bool high = pixels_per_mm * 25.4 >= 250;
    const double finest_mm = (1 - tolerance) * template_side_mm(high);
    const double coarsest_mm = (1 + tolerance) * std::max(template_side_mm(false), template_side_mm(true));
    return PitchRange{finest_mm * pixels_per_mm, coarsest_mm * pixels_per_mm};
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
