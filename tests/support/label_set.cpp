// Seeded label sets: random texts per symbology, fractional module widths,
// small turns and scanner degradations.
#include "support/label_set.h"

#include <algorithm>
#include <cmath>

#include "support/seeded_random.h"

namespace fixtures {
namespace {

constexpr Linear kTypes[] = {Linear::Ean13, Linear::Itf, Linear::Code39, Linear::Code128};

std::string random_digits(SeededRandom& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng.below(10));
    return s;
}

char ean13_check(const std::string& twelve) {
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += (twelve[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 1 : 3);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A text for the symbology, and the text a reader returns for it.
void random_text(Linear type, SeededRandom& rng, LabelSpec& spec) {
    switch (type) {
        case Linear::Ean13:
            spec.data = random_digits(rng, 12);
            spec.expected = spec.data + ean13_check(spec.data);
            return;
        case Linear::Itf:
            spec.data = random_digits(rng, 2 * static_cast<int>(3 + rng.below(7)));  // 6..18 digits
            spec.expected = spec.data;
            return;
        case Linear::Code39: {
            static const char kSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
            const int n = static_cast<int>(3 + rng.below(10));
            for (int i = 0; i < n; ++i) spec.data += kSet[rng.below(sizeof kSet - 1)];
            spec.expected = spec.data;
            return;
        }
        case Linear::Code128: {
            const std::uint32_t style = rng.below(3);
            const int n = static_cast<int>(4 + rng.below(11));
            if (style == 0) {
                spec.data = random_digits(rng, n + (n % 2));  // code set C
            } else {
                for (int i = 0; i < n; ++i) {
                    // Mostly letters, digits and punctuation, now and then a run of digits.
                    if (style == 2 && rng.below(4) == 0) {
                        spec.data += random_digits(rng, 4);
                        continue;
                    }
                    spec.data += static_cast<char>(32 + rng.below(95));
                }
            }
            spec.expected = spec.data;
            return;
        }
    }
}

}  // namespace

void draw_linear_scaled(GreyPage& page, const ModuleMatrix& symbol, double module_px, int bar_height_px, double cx,
                        double cy, std::uint8_t ink, std::uint8_t paper, int quiet_modules) {
    if (symbol.rows < 1 || symbol.cols < 1 || !(module_px > 0)) return;
    const double width = symbol.cols * module_px;
    const double left = cx - width / 2;
    const int top = static_cast<int>(std::lround(cy - bar_height_px / 2.0));
    const double quiet = quiet_modules * module_px;
    const int x0 = std::max(0, static_cast<int>(std::floor(left - quiet)));
    const int x1 = std::min(page.width, static_cast<int>(std::ceil(left + width + quiet)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top - quiet)));
    const int y1 = std::min(page.height, static_cast<int>(std::ceil(top + bar_height_px + quiet)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) page.at(x, y) = paper;
    for (int x = x0; x < x1; ++x) {
        // Dark share of pixel column [x, x + 1).
        double dark = 0;
        const int c0 = std::max(0, static_cast<int>(std::floor((x - left) / module_px)));
        const int c1 = std::min(symbol.cols - 1, static_cast<int>(std::floor((x + 1 - left) / module_px)));
        for (int c = c0; c <= c1; ++c) {
            if (!symbol.at(0, c)) continue;
            const double a = std::max<double>(x, left + c * module_px);
            const double b = std::min<double>(x + 1, left + (c + 1) * module_px);
            if (b > a) dark += b - a;
        }
        const auto value = static_cast<std::uint8_t>(std::lround(paper - dark * (paper - ink)));
        for (int y = std::max(0, top); y < std::min(page.height, top + bar_height_px); ++y) page.at(x, y) = value;
    }
}

LabelSpec label_spec(std::uint32_t seed, int index, double max_angle_deg) {
    SeededRandom rng(seed * 7919u + static_cast<std::uint32_t>(index) * 104729u + 17u);
    LabelSpec spec;
    spec.type = kTypes[index % 4];
    spec.dpi = (index / 4) % 2 == 0 ? 200 : 300;
    spec.kind = (index / 8) % 2 == 0 ? LabelKind::Sharp : LabelKind::Degraded;
    random_text(spec.type, rng, spec);
    spec.angle_deg = (2 * rng.uniform() - 1) * max_angle_deg;
    Degradation& d = spec.degradation;
    d.seed = seed + static_cast<std::uint32_t>(index);
    d.rotate_deg = spec.angle_deg;
    if (spec.kind == LabelKind::Sharp) {
        spec.module_px = spec.dpi == 200 ? 1.0 : 1.5;
        d.blur_sigma = 0.5;
        d.noise_sigma = 5;
    } else {
        spec.module_px = 2.0 + 2.0 * rng.uniform();
        d.blur_sigma = 0.5 + 0.7 * rng.uniform();
        d.noise_sigma = 3 + 7 * rng.uniform();
        switch (rng.below(4)) {
            case 0: d.uneven_light = 0.3 + 0.3 * rng.uniform(); break;
            case 1: d.jpeg_quality = 60 + static_cast<int>(rng.below(30)); break;
            case 2: d.contrast = 0.6 + 0.3 * rng.uniform(); break;
            default: d.noise_sigma += 4; break;
        }
    }
    return spec;
}

Label render_label(const LabelSpec& spec) {
    Label label{spec, blank_page(PageSize::Label, spec.dpi, 245)};
    const ModuleMatrix symbol = encode_linear(spec.type, spec.data);
    const int bar_height = static_cast<int>(std::lround(12.0 * spec.dpi / 25.4));
    draw_linear_scaled(label.page, symbol, spec.module_px, bar_height, label.page.width / 2.0, label.page.height / 2.0,
                       25, 245);
    degrade(label.page, spec.degradation);
    return label;
}

}  // namespace fixtures
