#include "holes/grid_layout.h"

#include "core/rounding.h"

namespace sievra {
namespace {

struct Span {
    int first;
    int last;
};

}  // namespace

int grid_candidates(const GlyphTemplate& glyph, int template_w, int template_h, int cut_w, int cut_h, int side,
                    float scale_tolerance, HoleCandidate* out, int capacity) {
    const int w = glyph.width;
    const int h = glyph.height;
    if (w < 1 || h < 1 || w > 5 || h > 7 || template_w < 1 || template_h < 1 || cut_w < 1 || cut_h < 1) return 0;
    const float cell_w = static_cast<float>(cut_w) / static_cast<float>(w);
    const float cell_h = static_cast<float>(cut_h) / static_cast<float>(h);
    const float scale_x = cell_w / static_cast<float>(template_w);
    const float scale_y = cell_h / static_cast<float>(template_h);
    const float low = 1.0f - scale_tolerance;
    const float high = 1.0f + scale_tolerance;
    if (!(scale_x >= low && scale_x <= high && scale_y >= low && scale_y <= high)) return 0;

    // Glyph rows from the bottom of the cut-out upwards, the last row first.
    Span rows[7];
    float ya = 0;
    for (int r = h - 1; r >= 0; --r) {
        rows[r].first = round_half_away(ya);
        rows[r].last = (r > 0 ? round_half_away(ya + cell_h) : cut_h) - 1;
        ya += cell_h;
    }
    Span cols[5];
    float xa = 0;
    for (int c = 0; c < w; ++c) {
        cols[c].first = round_half_away(xa);
        cols[c].last = (c < w - 1 ? round_half_away(xa + cell_w) : cut_w) - 1;
        xa += cell_w;
    }
    // The glyph column shown at image column c.
    const auto shown = [&](int c) { return side == 0 ? c : w - 1 - c; };

    int n = 0;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int pc = shown(c);
            if (!glyph.hole_at(r, pc)) continue;
            if (n >= capacity) return n;
            HoleCandidate& cand = out[n++];
            cand = HoleCandidate{};
            cand.x0 = cols[c].first;
            cand.x1 = cols[c].last;
            cand.y0 = rows[r].first;
            cand.y1 = rows[r].last;
            if (c > 0 && !glyph.hole_at(r, shown(c - 1))) cand.x0 -= 1;
            if (c < w - 1 && !glyph.hole_at(r, shown(c + 1))) cand.x1 += 1;
            if (r < h - 1 && !glyph.hole_at(r + 1, pc)) cand.y0 -= 1;
            if (r > 0 && !glyph.hole_at(r - 1, pc)) cand.y1 += 1;
        }
    }
    return n;
}

}  // namespace sievra
