// Read rate of the perforation check: seeded pairs of synthetic card scans,
// genuine and forged, at 200 and 300 dpi, degraded as real scans are (optical
// blur up to 1 pixel, sensor noise, JPEG, the card shifted on the glass and
// turned a little, hole pitches around the nominal 0.5 mm), straightened by
// the reference straightener and judged by each method twice:
//
//   - with the reference OCR engine (libperfocr.so), as a caller would;
//   - with a perfect reading: the text as perforated and the glyph grids as
//     drawn, carried into the straightened scans through the frame the
//     straightener reported, handed to Sievra by the scripted engine of the
//     tests in the reference engine's box convention.
//
// Genuine pairs should be judged authentic and forgeries not. The perfect
// reading shows what the hole criteria themselves decide; what the engine
// column loses beyond it is lost by the engine.
//
//   bench_perforation_readrate_bench [pairs per class] [first seed] [-v]
//
// Seeds below 1000 were looked at while the engine was being changed; the
// default, 1000 on, is the held-out part the figures are quoted from. -v
// lists every pair judged against its class. Exit 1 when a pair cannot be
// prepared or an engine cannot be loaded.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/instances.h"
#include "core/library_state.h"
#include "engines/fake_engine.h"
#include "output_form.h"
#include "platform/modules.h"
#include "sievra.h"
#include "support/perforated_document.h"
#include "support/seeded_random.h"

namespace {

constexpr int kMethods = 3;

// What varies between the pairs of a class; each range is drawn uniformly.
struct Ranges {
    double blur_min = 0, blur_max = 0.3;  // optical blur, pixels
    double noise_min = 1, noise_max = 2;  // sensor noise, grey levels
    int jpeg_min = 0, jpeg_max = 0;       // JPEG quality (0: none)
    double turn_max = 0;                  // degrees either way, front and back apart
    double shift_mm = 0;                  // field and page moved up to this far
    double pitch_min = 0.5, pitch_max = 0.5;
};

struct PairClass {
    const char* name;
    fixtures::Perforation holes;
    Ranges ranges;
};

// clang-format off
const PairClass kClasses[] = {
    {"genuine, clean", fixtures::Perforation::Genuine, {}},
    {"genuine, blur 0.4-1 px", fixtures::Perforation::Genuine, {0.4, 1.0}},
    {"genuine, noise 4-8, JPEG 60-85", fixtures::Perforation::Genuine, {0, 0.3, 4, 8, 60, 85}},
    {"genuine, shifted, turned <= 3 deg", fixtures::Perforation::Genuine, {0, 0.3, 1, 2, 0, 0, 3, 3}},
    {"genuine, pitch 0.45-0.635 mm", fixtures::Perforation::Genuine, {0, 0.3, 1, 2, 0, 0, 0, 0, 0.45, 0.635}},
    {"genuine, all of these", fixtures::Perforation::Genuine, {0, 1.0, 1, 8, 0, 85, 3, 3, 0.45, 0.635}},
    {"forged, printed dots", fixtures::Perforation::PrintedDots, {0, 1.0, 1, 8, 0, 85, 3, 3, 0.45, 0.635}},
    {"forged, two holes in five missing", fixtures::Perforation::MissingHoles, {0, 1.0, 1, 8, 0, 85, 3, 3, 0.45, 0.635}},
};
// clang-format on

const char* const kTexts[][2] = {
    {"IDX7042", "L898902C3"},
    {"TZ9J71CQ7Q", "AB123456"},
    {"K4MW0E5", "RS8P2G6"},
    {"HN3V7&/", "UY5-1F@*"},
};

double draw(fixtures::SeededRandom& random, double low, double high) { return low + (high - low) * random.uniform(); }

struct Pair {
    fixtures::PerforatedCardSpec spec;
    int jpeg_quality = 0;
};

Pair make_pair_spec(const PairClass& c, int dpi, std::uint32_t seed) {
    fixtures::SeededRandom random(seed * 7919u + static_cast<std::uint32_t>(dpi));
    const Ranges& r = c.ranges;
    Pair p;
    p.spec.dpi = dpi;
    p.spec.holes = c.holes;
    p.spec.seed = seed;
    const auto& text = kTexts[random.below(4)];
    p.spec.lines = {text[0], text[1]};
    p.spec.blur_sigma = draw(random, r.blur_min, r.blur_max);
    p.spec.noise_sigma = draw(random, r.noise_min, r.noise_max);
    p.spec.skew_deg = draw(random, -r.turn_max, r.turn_max);
    p.spec.back_skew_deg = draw(random, -r.turn_max, r.turn_max);
    p.spec.field_left_mm += draw(random, -r.shift_mm, r.shift_mm);
    p.spec.field_top_mm += draw(random, -r.shift_mm, r.shift_mm);
    p.spec.page_extra_right_mm = draw(random, 0, 2 * r.shift_mm);
    p.spec.page_extra_bottom_mm = draw(random, 0, 2 * r.shift_mm);
    p.spec.hole_pitch_mm = draw(random, r.pitch_min, r.pitch_max);
    if (r.jpeg_max > 0 && random.below(3) != 0)  // two pairs in three went through JPEG
        p.jpeg_quality = static_cast<int>(std::lround(draw(random, r.jpeg_min > 0 ? r.jpeg_min : 60, r.jpeg_max)));
    return p;
}

// A drawn position of the scan (continuous, top-first) in the straightened
// image of the same size (continuous, top-first), through the frame the
// straightener reported: input index = o + X u1 + Y u2, rows bottom-up.
void to_straightened(const sievra::SystemFrame& f, int width, int height, double sx, double sy, double& x, double& y) {
    const double ix = sx - 0.5, iy = height - sy - 0.5;
    const double dx = ix - f.o.x, dy = iy - f.o.y;
    const double det = f.u1.x * f.u2.y - f.u2.x * f.u1.y;
    double cx = (dx * f.u2.y - dy * f.u2.x) / det;
    const double cy = (f.u1.x * dy - f.u1.y * dx) / det;
    if (f.origin_flag) cx = width - 1 - cx;
    x = cx + 0.5;
    y = height - (cy + 0.5);
}

// The perfect reading of one side in the reference engine's form.
void script_truth(const DocProcInstance& proc, const fixtures::PerforatedCard& card,
                  const std::vector<std::string>& lines, bool back, fake_engine::SideScript& out) {
    const fixtures::ScannedSide& side = back ? card.back : card.front;
    const sievra::SystemFrame& frame = back ? proc.back_system : proc.front_system;
    const BITMAPINFOHEADER* image = back ? proc.back_image : proc.front_image;
    const int w = image->biWidth, h = image->biHeight;
    perfocr::OutputFrame of;
    of.image_width = w;
    of.image_height = h;
    of.front = !back;
    of.grid_offsets = card.front.page.dpi == 300;
    std::string text = ">";
    std::size_t k = 0;
    out = fake_engine::SideScript{};
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) text += '_';
        for (std::size_t i = 0; i < lines[l].size() && k < side.chars.size(); ++i, ++k) {
            const fixtures::DrawnChar& d = side.chars[k];
            perfocr::ReadChar ch;
            ch.code = static_cast<unsigned char>(d.code);
            bool first = true;
            for (const double cx : {d.x0, d.x1})
                for (const double cy : {d.y0, d.y1}) {
                    double sx = 0, sy = 0, x = 0, y = 0;
                    fixtures::turn_point(side.skew_deg, side.pivot_x, side.pivot_y, cx, cy, sx, sy);
                    to_straightened(frame, w, h, sx, sy, x, y);
                    ch.x0 = first ? x : std::min(ch.x0, x);
                    ch.x1 = first ? x : std::max(ch.x1, x);
                    ch.y0 = first ? y : std::min(ch.y0, y);
                    ch.y1 = first ? y : std::max(ch.y1, y);
                    first = false;
                }
            const PerfocrCharBox b = perfocr::engine_box(ch, of);
            out.boxes[out.box_count++] = fake_engine::Box{b.y0, b.y1, b.x0, b.x1, b.code, {0, 0, 0}};
            text += lines[l][i];
        }
    }
    std::snprintf(out.text, sizeof out.text, "%s", text.c_str());
    out.result = out.box_count;
}

struct Tally {
    int pairs = 0;
    int text_read = 0;            // the engine read the perforated text on both sides
    int right[2][kMethods] = {};  // [engine 0 / perfect 1][method]: verdicts as the class should have them
};

// The lines of a reading's text joined by '_', as perforated.
std::string joined_lines(const char* text) {
    std::string joined;
    for (const char* line = text; *line != '\0'; line += std::strlen(line) + 1) {
        if (!joined.empty()) joined.push_back('_');
        joined.append(line);
    }
    return joined;
}

// One reading's verdict, or -1 when the reading failed; `texts` gets the
// front and back texts.
int verdict(DocProcInstance* proc, void* engine, float* region, int method, std::string* texts) {
    int rc = 0;
    DocReadInstance* read = SV_CreateDocReadInstanceEx(proc, engine, nullptr, region, method, &rc);
    if (read == nullptr) return -1;
    unsigned char authentic = 0;
    SV_IsAuthenticText(read, &authentic);
    if (texts != nullptr) {
        texts->assign(joined_lines(SV_GetTextFront(read)));
        texts->push_back('|');
        texts->append(joined_lines(SV_GetTextBack(read)));
    }
    SV_CloseDocReadInstance(read);
    return authentic;
}

bool judge_pair(const PairClass& c, int dpi, std::uint32_t seed, void* engine, void* truth_engine,
                fake_engine::Script* script, bool verbose, Tally& tally) {
    const Pair p = make_pair_spec(c, dpi, seed);
    fixtures::PerforatedCard card = fixtures::make_perforated_card(p.spec);
    if (p.jpeg_quality > 0) {
        fixtures::Degradation jpeg;
        jpeg.jpeg_quality = p.jpeg_quality;
        fixtures::degrade(card.front.page, jpeg);
        fixtures::degrade(card.back.page, jpeg);
    }
    const auto front = fixtures::to_dib(card.front.page, 8);
    const auto back = fixtures::to_dib(card.back.page, 8);
    int rc = 0;
    DocProcInstance* proc = SV_CreateDocProcInstance(front.get(), back.get(), &rc);
    if (proc == nullptr || rc != 0) {
        std::fprintf(stderr, "%s, %d dpi, seed %u: document preparation failed: %d\n", c.name, dpi, seed, rc);
        SV_CloseDocProcInstance(proc);
        return false;
    }
    script_truth(*proc, card, p.spec.lines, false, script->sides[0]);
    script_truth(*proc, card, p.spec.lines, true, script->sides[1]);
    const bool genuine = c.holes == fixtures::Perforation::Genuine;
    const std::string truth = p.spec.lines[0] + "_" + p.spec.lines[1];
    ++tally.pairs;
    std::string miss;
    bool text_ok = true;
    for (int method = 0; method < kMethods; ++method) {
        float region[4] = {card.region_mm[0], card.region_mm[1], card.region_mm[2], card.region_mm[3]};
        std::string read_text;
        const int by_engine = verdict(proc, engine, region, method, method == 0 ? &read_text : nullptr);
        const int by_truth = verdict(proc, truth_engine, region, method, nullptr);
        if (method == 0) text_ok = read_text == truth + '|' + truth;
        const bool engine_right = by_engine == (genuine ? 1 : 0);
        const bool truth_right = by_truth == (genuine ? 1 : 0);
        tally.right[0][method] += engine_right;
        tally.right[1][method] += truth_right;
        if (!engine_right || !truth_right)
            miss += " m" + std::to_string(method) + (engine_right ? "" : " engine") + (truth_right ? "" : " perfect");
        if (verbose && method == 0 && !text_ok) miss += " read " + read_text;
    }
    tally.text_read += text_ok;
    if (verbose && !miss.empty())
        std::printf("  %s, %d dpi, seed %u (blur %.2f, noise %.1f, JPEG %d, turn %.2f/%.2f, pitch %.3f):%s\n", c.name,
                    dpi, seed, p.spec.blur_sigma, p.spec.noise_sigma, p.jpeg_quality, p.spec.skew_deg,
                    p.spec.back_skew_deg, p.spec.hole_pitch_mm, miss.c_str());
    SV_CloseDocProcInstance(proc);
    return true;
}

void print_row(const char* name, int dpi, bool genuine, const Tally& t) {
    std::printf("| %-34s | %3d | %5d | %4d |", name, dpi, t.pairs, t.text_read);
    for (int method = 0; method < kMethods; ++method)
        std::printf(" %4d / %-4d |", t.right[0][method], t.right[1][method]);
    std::printf(" %s\n", genuine ? "authentic" : "rejected");
}

}  // namespace

int main(int argc, char** argv) {
    int per_class = 20;
    std::uint32_t first_seed = 1000;
    bool verbose = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0) {
            verbose = true;
        } else if (positional == 0) {
            per_class = std::max(1, std::atoi(argv[i]));
            ++positional;
        } else {
            first_seed = static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10));
            ++positional;
        }
    }
    if (!sievra::library().loaded) {
        std::fprintf(stderr, "the straightener (libskewfix.so) was not found\n");
        return 1;
    }
    void* engine = platform::load_module(SIEVRA_REFERENCE_ENGINE);
    void* truth_engine = platform::load_module(SIEVRA_SCRIPTED_ENGINE);
    if (engine == nullptr || truth_engine == nullptr) {
        std::fprintf(stderr, "cannot load %s or %s\n", SIEVRA_REFERENCE_ENGINE, SIEVRA_SCRIPTED_ENGINE);
        return 1;
    }
    auto script_entry =
        reinterpret_cast<fake_engine::ScriptFn>(platform::find_procedure(truth_engine, fake_engine::kScriptEntry));
    fake_engine::Script* script = script_entry != nullptr ? script_entry() : nullptr;
    if (script == nullptr) {
        std::fprintf(stderr, "the scripted engine has no script\n");
        return 1;
    }
    std::printf(
        "%d pairs a class, seeds %u to %u; each method: engine / perfect reading, pairs judged as the class "
        "should be\n\n",
        per_class, first_seed, first_seed + static_cast<std::uint32_t>(per_class) - 1);
    std::printf("| %-34s | dpi | pairs | text |  method 0   |  method 1   |  method 2   | counted\n", "class");
    std::printf("|%s|-----|-------|------|-------------|-------------|-------------|\n", std::string(36, '-').c_str());
    bool all_prepared = true;
    Tally totals[2][2];  // [genuine 0 / forged 1][200 dpi 0 / 300 dpi 1]
    for (const PairClass& c : kClasses) {
        for (const int dpi : {200, 300}) {
            Tally t;
            for (int k = 0; k < per_class; ++k)
                all_prepared = judge_pair(c, dpi, first_seed + static_cast<std::uint32_t>(k), engine, truth_engine,
                                          script, verbose, t) &&
                               all_prepared;
            const bool genuine = c.holes == fixtures::Perforation::Genuine;
            print_row(c.name, dpi, genuine, t);
            Tally& sum = totals[genuine ? 0 : 1][dpi == 200 ? 0 : 1];
            sum.pairs += t.pairs;
            sum.text_read += t.text_read;
            for (int e = 0; e < 2; ++e)
                for (int m = 0; m < kMethods; ++m) sum.right[e][m] += t.right[e][m];
        }
    }
    for (int g = 0; g < 2; ++g)
        for (int d = 0; d < 2; ++d)
            print_row(g == 0 ? "all genuine" : "all forged", d == 0 ? 200 : 300, g == 0, totals[g][d]);
    platform::free_module(engine);
    platform::free_module(truth_engine);
    return all_prepared ? 0 : 1;
}
