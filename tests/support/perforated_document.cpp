// Synthetic perforated identity cards: see perforated_document.h.
#include "support/perforated_document.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "glyph_table_data.h"
#include "support/seeded_random.h"

namespace fixtures {
namespace {

constexpr double kMarginMm = 3.0;
constexpr double kStripMm = 1.5;  // width of the reference band strip
constexpr int kStripLight = 200;
constexpr int kStripDark = 40;
constexpr double kBandMinMm = 1.6;  // back light bands, well inside 1.4 .. 2.4 mm
constexpr double kBandMaxMm = 2.2;

const sievra_glyphs::GlyphDefinition* find_glyph(char code) {
    for (const auto& g : sievra_glyphs::kGlyphDefinitions)
        if (g.code == static_cast<unsigned char>(code) && g.pattern[0] != '\0') return &g;
    return nullptr;
}

// A grey raster of doubles, top-first.
struct Layer {
    int width = 0;
    int height = 0;
    std::vector<double> v;
    Layer(int w, int h, double fill) : width(w), height(h), v(static_cast<std::size_t>(w) * h, fill) {}
    double& at(int x, int y) { return v[static_cast<std::size_t>(y) * width + x]; }
    double at(int x, int y) const { return v[static_cast<std::size_t>(y) * width + x]; }
};

// Fills the rectangle [x0, x1) x [y0, y1) given in millimetres of the page.
void fill_mm(Layer& layer, double ppmm, double x0, double y0, double x1, double y1, double value) {
    const int px0 = std::max(0, static_cast<int>(std::lround(x0 * ppmm)));
    const int py0 = std::max(0, static_cast<int>(std::lround(y0 * ppmm)));
    const int px1 = std::min(layer.width, static_cast<int>(std::lround(x1 * ppmm)));
    const int py1 = std::min(layer.height, static_cast<int>(std::lround(y1 * ppmm)));
    for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x) layer.at(x, y) = value;
}

// The card face before any turn: backdrop, card, print. `back` selects the
// other face's print.
Layer draw_face(int width, int height, double ppmm, bool back, double cx, double cy) {
    Layer s(width, height, kBackdropLevel);  // (cx, cy): the card's top-left corner, mm
    fill_mm(s, ppmm, cx, cy, cx + kCardWidthMm, cy + kCardHeightMm, kCardLevel);
    if (!back) {
        fill_mm(s, ppmm, cx, cy, cx + kCardWidthMm, cy + 6, 120);  // header band
        fill_mm(s, ppmm, cx + 5, cy + 10, cx + 30, cy + 33, 150);  // photo
        for (int line = 0; line < 5; ++line) {                     // text lines
            const double y = cy + 11 + 4.5 * line;
            double x = cx + 40;
            for (int word = 0; word < 4; ++word) {
                const double len = 5 + ((line * 7 + word * 3) % 5) * 1.5;
                fill_mm(s, ppmm, x, y, std::min(x + len, cx + 81), y + 1.6, 70);
                x += len + 1.8;
                if (x > cx + 79) break;
            }
        }
    } else {
        fill_mm(s, ppmm, cx, cy + 1, cx + kCardWidthMm, cy + 4, 110);  // magnetic-stripe-like band
        for (int line = 0; line < 5; ++line) {
            const double y = cy + 6 + 5 * line;
            fill_mm(s, ppmm, cx + 6, y, cx + 6 + 50 + 4 * line, y + 1.4, 80);
        }
    }
    return s;
}

// The layer turned about (mx, my): out(p) = in(turn^-1(p)).
Layer turn_layer(const Layer& in, double skew_deg, double mx, double my, double outside) {
    if (skew_deg == 0) return in;
    Layer out(in.width, in.height, outside);
    const double a = skew_deg * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            // Inverse of the turn of turn_point (continuous pixel centres).
            const double dx = x + 0.5 - mx, dy = y + 0.5 - my;
            const double ux = dx * c - dy * s + mx - 0.5;
            const double uy = dx * s + dy * c + my - 0.5;
            const int ix = static_cast<int>(std::floor(ux)), iy = static_cast<int>(std::floor(uy));
            if (ix < 0 || iy < 0 || ix + 1 >= in.width || iy + 1 >= in.height) continue;
            const double fx = ux - ix, fy = uy - iy;
            out.at(x, y) = (in.at(ix, iy) * (1 - fx) + in.at(ix + 1, iy) * fx) * (1 - fy) +
                           (in.at(ix, iy + 1) * (1 - fx) + in.at(ix + 1, iy + 1) * fx) * fy;
        }
    }
    return out;
}

// Coverage of a disk (centre cx, cy, radius r) on every pixel it touches,
// by 5 x 5 samples per pixel; `apply` gets (x, y, coverage).
template <typename Apply>
void cover_disk(int width, int height, double cx, double cy, double r, Apply apply) {
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - r)));
    const int x1 = std::min(width - 1, static_cast<int>(std::floor(cx + r)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - r)));
    const int y1 = std::min(height - 1, static_cast<int>(std::floor(cy + r)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 5; ++sy)
                for (int sx = 0; sx < 5; ++sx) {
                    const double px = x + (sx + 0.5) / 5 - cx, py = y + (sy + 0.5) / 5 - cy;
                    if (px * px + py * py <= r * r) ++inside;
                }
            if (inside > 0) apply(x, y, inside / 25.0);
        }
}

// Gaussian blur of the scanner's optics, separable, borders repeated.
void blur(Layer& layer, double sigma) {
    if (!(sigma > 0)) return;
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel(static_cast<std::size_t>(2 * reach + 1));
    double total = 0;
    for (int k = -reach; k <= reach; ++k)
        total += kernel[static_cast<std::size_t>(k + reach)] = std::exp(-0.5 * k * k / (sigma * sigma));
    for (double& k : kernel) k /= total;
    Layer tmp = layer;
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x) {
            double v = 0;
            for (int k = -reach; k <= reach; ++k)
                v += kernel[static_cast<std::size_t>(k + reach)] * layer.at(std::clamp(x + k, 0, layer.width - 1), y);
            tmp.at(x, y) = v;
        }
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x) {
            double v = 0;
            for (int k = -reach; k <= reach; ++k)
                v += kernel[static_cast<std::size_t>(k + reach)] * tmp.at(x, std::clamp(y + k, 0, layer.height - 1));
            layer.at(x, y) = v;
        }
}

// Back light bands over the rows of a scan, top row first: true = light.
std::vector<bool> band_rows(int height, double ppmm, SeededRandom& random) {
    std::vector<bool> light(static_cast<std::size_t>(height), false);
    bool kind = random.below(2) == 1;
    int row = -static_cast<int>(random.below(static_cast<std::uint32_t>(kBandMinMm * ppmm)));
    while (row < height) {
        const double mm = kBandMinMm + (kBandMaxMm - kBandMinMm) * random.uniform();
        const int len = std::max(1, static_cast<int>(std::lround(mm * ppmm)));
        for (int y = std::max(row, 0); y < std::min(row + len, height); ++y) light[static_cast<std::size_t>(y)] = kind;
        row += len;
        kind = !kind;
    }
    return light;
}

std::vector<BandRows> bands_bottom_up(const std::vector<bool>& light) {
    std::vector<BandRows> bands;
    const int h = static_cast<int>(light.size());
    for (int row = 0; row < h; ++row) {  // storage row
        const bool kind = light[static_cast<std::size_t>(h - 1 - row)];
        if (bands.empty() || bands.back().light != kind) bands.push_back(BandRows{row, row, kind});
        else bands.back().last = row;
    }
    return bands;
}

struct PlannedHole {
    double x = 0, y = 0;  // front face, unturned page
    int char_index = 0;
};

// Cells of every character on the front face.
void plan_field(const PerforatedCardSpec& spec, double ppmm, double card_x, double card_y,
                std::vector<DrawnChar>& chars, std::vector<PlannedHole>& holes) {
    const double pitch = hole_pitch_mm(spec) * ppmm;
    const double left = (card_x + spec.field_left_mm) * ppmm;
    const double top = (card_y + spec.field_top_mm) * ppmm;
    for (std::size_t line = 0; line < spec.lines.size(); ++line) {
        for (std::size_t k = 0; k < spec.lines[line].size(); ++k) {
            const char code = spec.lines[line][k];
            const auto* glyph = find_glyph(code);
            if (glyph == nullptr) continue;
            DrawnChar ch;
            ch.code = code;
            ch.x0 = left + static_cast<double>(k) * kCharAdvanceCells * pitch;
            ch.y0 = top + static_cast<double>(line) * kLineAdvanceCells * pitch;
            ch.x1 = ch.x0 + glyph->width * pitch;
            ch.y1 = ch.y0 + glyph->height * pitch;
            int made = 0;
            int ones = 0;
            for (int r = 0; r < glyph->height; ++r)
                for (int c = 0; c < glyph->width; ++c) {
                    if (glyph->pattern[r * glyph->width + c] != '1') continue;
                    ++ones;
                    if (spec.holes == Perforation::MissingHoles && (ones % 5 == 1 || ones % 5 == 3)) continue;
                    holes.push_back(PlannedHole{ch.x0 + (c + 0.5) * pitch, ch.y0 + (r + 0.5) * pitch,
                                                static_cast<int>(chars.size())});
                    ++made;
                }
            ch.holes = made;
            chars.push_back(ch);
        }
    }
}

// The card's top-left corner on a side, mm: the back scan is the mirror
// image of the front scan.
ScannedSide scan_side(const PerforatedCardSpec& spec, int width, int height, bool back, double card_x, double card_y,
                      const std::vector<DrawnChar>& front_chars, const std::vector<PlannedHole>& planned,
                      std::uint32_t seed) {
    const double ppmm = spec.dpi / 25.4;
    SeededRandom random(seed);
    ScannedSide side;
    side.skew_deg = back ? spec.back_skew_deg : spec.skew_deg;
    const double left = back ? width / ppmm - card_x - kCardWidthMm : card_x;
    side.pivot_x = (left + kCardWidthMm / 2) * ppmm;
    side.pivot_y = (card_y + kCardHeightMm / 2) * ppmm;
    const Layer face = turn_layer(draw_face(width, height, ppmm, back, left, card_y), side.skew_deg, side.pivot_x,
                                  side.pivot_y, kBackdropLevel);
    Layer surface = face;
    Layer light(width, height, 0.0);  // share of back light seen
    const double radius = kHoleDiameterMm / kHolePitchMm * hole_pitch_mm(spec) * ppmm / 2;
    for (const PlannedHole& h : planned) {
        DrawnHole hole;
        hole.x = back ? width - h.x : h.x;  // the back face shows the holes mirrored
        hole.y = h.y;
        turn_point(side.skew_deg, side.pivot_x, side.pivot_y, hole.x, hole.y, hole.scan_x, hole.scan_y);
        if (spec.holes == Perforation::PrintedDots) {
            cover_disk(width, height, hole.scan_x, hole.scan_y, radius, [&](int x, int y, double cov) {
                surface.at(x, y) = surface.at(x, y) * (1 - cov) + kPrintedDotLevel * cov;
            });
        } else {
            cover_disk(width, height, hole.scan_x, hole.scan_y, radius,
                       [&](int x, int y, double cov) { light.at(x, y) = std::max(light.at(x, y), cov); });
        }
        side.holes.push_back(hole);
    }
    for (const DrawnChar& f : front_chars) {
        DrawnChar ch = f;
        if (back) {
            ch.x0 = width - f.x1;
            ch.x1 = width - f.x0;
        }
        side.chars.push_back(ch);
    }
    if (back) {  // reading order on the back runs from right to left within each line
        std::stable_sort(side.chars.begin(), side.chars.end(), [](const DrawnChar& a, const DrawnChar& b) {
            if (a.y0 != b.y0) return a.y0 < b.y0;
            return a.x0 > b.x0;
        });
    }
    const std::vector<bool> band = band_rows(height, ppmm, random);
    side.bands = bands_bottom_up(band);
    const int strip = spec.reference_pattern ? static_cast<int>(std::lround(kStripMm * ppmm)) : 0;
    side.page.width = width;
    side.page.height = height;
    side.page.dpi = spec.dpi;
    side.page.pixels.resize(static_cast<std::size_t>(width) * height);
    Layer scene(width, height, 0.0);
    for (int y = 0; y < height; ++y) {
        const bool is_light = band[static_cast<std::size_t>(y)];
        const double back_light = is_light ? kLightBandLight : kDarkBandLight;
        for (int x = 0; x < width; ++x) {
            if (x < strip) {
                scene.at(x, y) = is_light ? kStripLight : kStripDark;
            } else {
                const double t = light.at(x, y);
                scene.at(x, y) = surface.at(x, y) * (1 - t) + back_light * t;
            }
        }
    }
    blur(scene, spec.blur_sigma);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = scene.at(x, y);
            if (spec.noise_sigma > 0) v += spec.noise_sigma * random.normal();
            side.page.at(x, y) = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
    return side;
}

}  // namespace

void turn_point(double skew_deg, double mx, double my, double x, double y, double& out_x, double& out_y) {
    const double a = skew_deg * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    const double dx = x - mx, dy = y - my;
    // Counter-clockwise as seen, with rows counted downwards.
    out_x = mx + dx * c + dy * s;
    out_y = my - dx * s + dy * c;
}

void card_page_size(int dpi, double skew_deg, int& width, int& height) {
    const double a = std::abs(skew_deg) * std::numbers::pi / 180;
    const double hw = kCardWidthMm / 2, hh = kCardHeightMm / 2;
    const double ext_x = hw * std::cos(a) + hh * std::sin(a);
    const double ext_y = hw * std::sin(a) + hh * std::cos(a);
    const double ppmm = dpi / 25.4;
    width = static_cast<int>(std::lround((2 * ext_x + 2 * kMarginMm) * ppmm));
    height = static_cast<int>(std::lround((2 * ext_y + 2 * kMarginMm) * ppmm));
}

PerforatedCard make_perforated_card(const PerforatedCardSpec& spec) {
    PerforatedCard card;
    const int dpi = spec.dpi == 200 ? 200 : 300;
    PerforatedCardSpec s = spec;
    s.dpi = dpi;
    const double ppmm = dpi / 25.4;
    int width = 0, height = 0;
    card_page_size(dpi, std::max(std::abs(spec.skew_deg), std::abs(spec.back_skew_deg)), width, height);
    // The card keeps the margins of the smaller page; the rest lies to its
    // right and below it on the front.
    const double card_x = (width / ppmm - kCardWidthMm) / 2;
    const double card_y = (height / ppmm - kCardHeightMm) / 2;
    width += static_cast<int>(std::lround(std::max(0.0, spec.page_extra_right_mm) * ppmm));
    height += static_cast<int>(std::lround(std::max(0.0, spec.page_extra_bottom_mm) * ppmm));
    std::vector<DrawnChar> chars;
    std::vector<PlannedHole> holes;
    plan_field(s, ppmm, card_x, card_y, chars, holes);
    card.front = scan_side(s, width, height, false, card_x, card_y, chars, holes, spec.seed * 2654435761u + 1);
    card.back = scan_side(s, width, height, true, card_x, card_y, chars, holes, spec.seed * 2654435761u + 2);
    card.pitch_px = hole_pitch_mm(spec) * ppmm;
    if (!chars.empty()) {
        double x0 = chars[0].x0, x1 = chars[0].x1, y0 = chars[0].y0, y1 = chars[0].y1;
        for (const DrawnChar& c : chars) {
            x0 = std::min(x0, c.x0);
            x1 = std::max(x1, c.x1);
            y0 = std::min(y0, c.y0);
            y1 = std::max(y1, c.y1);
        }
        card.region_mm[0] = static_cast<float>(x0 / ppmm - 1);
        card.region_mm[1] = static_cast<float>((height - y1) / ppmm - 1);
        card.region_mm[2] = static_cast<float>((x1 - x0) / ppmm + 2);
        card.region_mm[3] = static_cast<float>((y1 - y0) / ppmm + 2);
    }
    return card;
}

}  // namespace fixtures
