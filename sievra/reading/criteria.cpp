#include "reading/criteria.h"

#include "glyph_table_data.h"
#include "sievra.h"

#include <algorithm>

namespace sievra {
namespace {

Criteria row(int mode, int side, int method) {
    Criteria c{};
    c.mode = mode;
    c.bit_count = 8;
    c.side = side;
    c.method = method;
    c.score_threshold = 0.5f;
    c.dark_ratio = -1.0f;
    c.min_hole_share = -1.0f;
    c.min_contrast = -1;
    c.scale_tolerance = -1.0f;
    c.min_correlation = -1.0f;
    c.max_mean_diff = -1.0f;
    c.max_sd_diff = -1.0f;
    c.max_distance_mm = -1.0f;
    switch (method) {
        case 0:
            c.dark_ratio = 0.55f;
            c.min_hole_share = 0.7f;
            c.min_contrast = 16;
            c.scale_tolerance = sievra_glyphs::kGridScaleTolerance;
            break;
        case 1:
            c.dark_ratio = side == 0 ? 0.4f : 0.5f;
            c.min_hole_share = 0.7f;
            c.min_contrast = 16;
            c.min_correlation = mode == 0 ? 0.5f : 0.6f;
            c.max_mean_diff = 0.4f;
            c.max_sd_diff = 0.35f;
            break;
        default: c.max_distance_mm = 0.6f; break;
    }
    return c;
}

}  // namespace

Criteria select_criteria(int mode, int bit_count, int side, int method) {
    const int m =
        method == SV_HOLES_AREA_METHOD || method == SV_HOLES_RECOGNITION_METHOD ? method : SV_CHARS_MATCHING_METHOD;
    Criteria c = row(mode == 0 ? 0 : 1, side == 0 ? 0 : 1, m);
    if (m != 2) c.min_contrast = bit_count == 4 ? 4 : 16;
    return c;
}

}  // namespace sievra
