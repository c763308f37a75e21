// Seeded sets of one-dimensional barcode labels as a scanner delivers them:
// libzint symbols drawn at fractional module widths (area-sampled, as a
// sharp encoder rendering resampled to the scan grid), turned by a few
// degrees, and either sharp (light blur and noise) or degraded (noise,
// blur, uneven light, JPEG). Every label of a set is fixed by its seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace fixtures {

// Draws a one-row symbol with modules `module_px` wide (any positive
// value), its bars `bar_height_px` tall, centred at (cx, cy) pixels from
// the top-left corner; each pixel column gets the share of dark module it
// covers. A quiet zone of `quiet_modules` is cleared to the paper first.
void draw_linear_scaled(GreyPage& page, const ModuleMatrix& symbol, double module_px, int bar_height_px, double cx,
                        double cy, std::uint8_t ink, std::uint8_t paper, int quiet_modules = 10);

enum class LabelKind { Sharp, Degraded };

struct LabelSpec {
    Linear type = Linear::Code128;
    std::string data;      // what libzint encodes
    std::string expected;  // the text a reader must return
    int dpi = 200;
    double module_px = 1;
    double angle_deg = 0;
    LabelKind kind = LabelKind::Sharp;
    Degradation degradation;
};

struct Label {
    LabelSpec spec;
    GreyPage page;  // a 100 x 50 mm label, top-first
};

// What label `index` of the set with `seed` is: symbology, dpi and kind
// cycle with the index, the rest is drawn from the seed. Sharp labels have
// 1 px modules at 200 dpi and 1.5 px at 300 dpi; degraded ones 2 to 4 px.
// Angles are uniform in [-max_angle_deg, max_angle_deg].
LabelSpec label_spec(std::uint32_t seed, int index, double max_angle_deg = 5.0);

// Renders a spec onto its label page.
Label render_label(const LabelSpec& spec);

}  // namespace fixtures
