#include "holes/judge_holes.h"

#include <algorithm>

#include "core/frame_rows.h"
#include "core/rounding.h"
#include "holes/correlation_search.h"
#include "holes/grid_layout.h"
#include "sievra.h"

namespace sievra {

std::int32_t required_holes(std::int32_t glyph_holes, float share) {
    // The share is a single-precision value (0.7 is 0.699999988); the
    // product is formed in double so that 15 x 0.7 stays below 10.5.
    return round_half_away(static_cast<double>(glyph_holes) * static_cast<double>(share));
}

DarkestPixel darkest_pixel(const WorkingImage& cut, const HoleCandidate& c) {
    DarkestPixel best{cut.max_level, c.x0, c.y0};
    for (int y = c.y0; y <= c.y1; ++y)
        for (int x = c.x0; x <= c.x1; ++x) {
            const int v = cut.read(x, y);
            if (v < best.value) best = {v, x, y};
        }
    return best;
}

Contrast hole_contrast(const HoleRecord* holes, int count, std::int32_t min_contrast) {
    std::int64_t light_sum = 0, dark_sum = 0;
    int light_n = 0, dark_n = 0;
    for (int i = 0; i < count; ++i) {
        if (holes[i].kind == 'W') {
            light_sum += holes[i].value;
            ++light_n;
        } else {
            dark_sum += holes[i].value;
            ++dark_n;
        }
    }
    Contrast result{};
    result.light_average = light_n > 0 ? static_cast<std::int32_t>(light_sum / light_n) : -1;
    result.dark_average = dark_n > 0 ? static_cast<std::int32_t>(dark_sum / dark_n) : -1;
    result.passed = result.light_average >= 0 && result.dark_average >= 0 &&
                    result.light_average - result.dark_average >= min_contrast;
    return result;
}

bool in_light_band(const PatternRecord& pattern, std::int32_t row) {
    const int n = std::clamp(pattern.light_count, 0, kMaxBands);
    for (int i = 0; i < n; ++i)
        if (pattern.light[i].first <= row && row <= pattern.light[i].last) return true;
    return false;
}

int judge_holes(const DocProcInstance& proc, const Criteria& criteria, int code, int x0, int x1, int y0, int y1,
                int limit, HoleSet& set) {
    set.count = 0;
    set.light_average = -1;
    set.dark_average = -1;
    const bool back = criteria.side == 1;
    const WorkingImage* image = back ? proc.back_work : proc.front_work;
    const SystemFrame& frame = back ? proc.back_system : proc.front_system;
    if (image == nullptr) return SV_FAILURE;
    if (x1 < x0 || y1 < y0) return 0;
    WorkingImagePtr cut(cut_out(*image, x0, x1, y0, y1));
    if (!cut) return SV_FAILURE;

    const int capacity = std::clamp(limit, 0, kMaxHoles);
    int n = 0;
    if (criteria.method == SV_HOLES_AREA_METHOD) {
        if (code != kNoCode && code != kUnreadable && proc.hole_template != nullptr) {
            const GlyphTemplate& glyph = proc.glyph_table[code & 0xFF];
            n = grid_candidates(glyph, proc.hole_template->width(), proc.hole_template->height(), cut->width(),
                                cut->height(), criteria.side, criteria.scale_tolerance, set.candidates, capacity);
        }
    } else if (proc.hole_template != nullptr) {
        n = correlation_candidates(*cut, *proc.hole_template, criteria, capacity, set.candidates);
    }

    const std::int32_t dark_limit = round_half_away(static_cast<float>(cut->max_level) * criteria.dark_ratio);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const DarkestPixel dark = darkest_pixel(*cut, set.candidates[i]);
        if (dark.value > dark_limit) continue;
        set.candidates[kept] = set.candidates[i];
        HoleRecord& hole = set.holes[kept];
        hole = HoleRecord{};
        hole.value = dark.value;
        hole.x = dark.x;
        hole.y = dark.y;
        const std::int32_t row = input_row(frame, image->width(), x0 + dark.x, y0 + dark.y);
        hole.kind = in_light_band(proc.pattern, row) ? 'W' : 'B';
        ++kept;
    }
    set.count = kept;

    bool enough = true;
    if (code != kNoCode) {
        const GlyphTemplate& glyph = proc.glyph_table[code & 0xFF];
        enough = kept >= required_holes(glyph.holes, criteria.min_hole_share);
    }
    const Contrast contrast = hole_contrast(set.holes, kept, criteria.min_contrast);
    set.light_average = contrast.light_average;
    set.dark_average = contrast.dark_average;
    return contrast.passed && enough ? 1 : 0;
}

}  // namespace sievra
