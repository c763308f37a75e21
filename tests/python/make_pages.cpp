// Writes the pages the Python tests read: licence backs, barcode labels and
// perforated card pairs made with the test fixtures (libzint symbols,
// seeded scan degradations),
// as PNG files with their resolution, and a manifest (manifest.jsonl) of
// what each page holds.
//
//   make_pages DIR
#include <cstdio>
#include <string>
#include <vector>

#include "imageio/image_file.h"
#include "lattix/high_level_zint.h"
#include "support/fixtures.h"
#include "support/label_set.h"
#include "support/perforated_document.h"

namespace {

std::string hex(const std::string& bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

bool save(const std::string& dir, const std::string& name, const fixtures::GreyPage& page, int depth) {
    const fixtures::DibPtr dib = fixtures::to_dib(page, depth);
    const std::string error = imageio::save_image(dir + "/" + name, dib.get());
    if (!error.empty()) std::fprintf(stderr, "make_pages: %s: %s\n", name.c_str(), error.c_str());
    return error.empty();
}

fixtures::Degradation scan_like(std::uint32_t seed) {
    fixtures::Degradation d;
    d.seed = seed;
    d.noise_sigma = 4;
    d.blur_sigma = 0.6;
    d.rotate_deg = (seed % 5) * 0.1 - 0.2;
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_pages DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    std::FILE* manifest = std::fopen((dir + "/manifest.jsonl").c_str(), "w");
    if (manifest == nullptr) {
        std::perror(dir.c_str());
        return 1;
    }
    bool ok = true;

    // Licence backs: 200 and 300 dpi cards, grey and colour files.
    for (int i = 0; i < 12; ++i) {
        const int dpi = i % 2 == 0 ? 200 : 300;
        const std::string data = fixtures::licence_data(150 + 30 * (i % 6), 100 + i);
        const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({data, 3, 8});
        fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Card, dpi);
        fixtures::Placement where;
        where.module_px = dpi == 200 ? 2 : 3;
        fixtures::draw_symbol(page, symbol, where);
        fixtures::degrade(page, scan_like(100 + i));
        char name[32];
        std::snprintf(name, sizeof name, "licence_%02d.png", i);
        ok = save(dir, name, page, i % 3 == 2 ? 24 : 8) && ok;
        std::fprintf(manifest, "{\"file\": \"%s\", \"kind\": \"pdf417\", \"dpi\": %d, \"data_hex\": \"%s\"}\n", name,
                     dpi, hex(data).c_str());
    }

    // Symbols that say something about their data: the second of three
    // segments of a Macro PDF417 file under ECI 26, and seventeen segments
    // under alternating ECIs, one more than a result lists.
    {
        std::vector<high_level_test::Segment> seventeen;
        for (int k = 0; k < 17; ++k)
            seventeen.push_back({std::string(1, static_cast<char>('A' + k)), k % 2 == 0 ? 3 : 4});
        const std::pair<const char*, high_level_test::ControlSymbol> symbols[] = {
            {"macro_eci.png", {.segments = {{"na\xC3\xAFve", 26}}, .index = 2, .count = 3, .file_id = "123"}},
            {"seventeen_ecis.png", {.segments = seventeen}},
        };
        for (const auto& [name, wanted] : symbols) {
            const fixtures::ModuleMatrix symbol = high_level_test::encode_control_symbol(wanted);
            if (!symbol.error.empty()) {
                std::fprintf(stderr, "make_pages: %s: %s\n", name, symbol.error.c_str());
                ok = false;
                continue;
            }
            fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Label, 300);
            fixtures::Placement where;
            where.module_px = 3;
            fixtures::draw_symbol(page, symbol, where);
            ok = save(dir, name, page, 8) && ok;
        }
    }

    // Barcode labels at the reader's resolutions and at two it refuses.
    struct Label {
        fixtures::Linear type;
        const char* type_name;
        const char* text;
        int dpi;
    };
    // clang-format off
    const Label labels[] = {
        {fixtures::Linear::Code128, "code128", "SCANTK-PY-1", 200}, {fixtures::Linear::Ean13, "ean13", "4006381333931", 300},
        {fixtures::Linear::Code39, "code39", "PY39TEST", 200},      {fixtures::Linear::Itf, "itf", "12345678", 300},
        {fixtures::Linear::Code128, "code128", "LOW-150-DPI", 150}, {fixtures::Linear::Code128, "code128", "HIGH-600", 600},
    };
    // clang-format on
    int n = 0;
    for (const Label& l : labels) {
        fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Label, l.dpi);
        fixtures::Placement where;
        where.module_px = std::max(2, l.dpi / 100);
        fixtures::draw_symbol(page, fixtures::encode_linear(l.type, l.text), where);
        fixtures::degrade(page, scan_like(200 + n));
        char name[32];
        std::snprintf(name, sizeof name, "barcode_%02d.png", n++);
        ok = save(dir, name, page, 8) && ok;
        std::fprintf(manifest,
                     "{\"file\": \"%s\", \"kind\": \"barcode\", \"dpi\": %d, \"type\": \"%s\", "
                     "\"text\": \"%s\"}\n",
                     name, l.dpi, l.type_name, l.text);
    }
    // A Code 39 label of one-pixel modules at 200 dpi, turned a little, that
    // only the reader's second chance reads.
    {
        fixtures::LabelSpec spec;
        spec.type = fixtures::Linear::Code39;
        spec.data = spec.expected = ".D5$JC";
        spec.dpi = 200;
        spec.module_px = 1.0;
        spec.angle_deg = spec.degradation.rotate_deg = -0.41;
        spec.degradation.seed = 707;
        spec.degradation.blur_sigma = 0.5;
        spec.degradation.noise_sigma = 5;
        ok = save(dir, "fine_code39.png", fixtures::render_label(spec).page, 8) && ok;
        std::fprintf(manifest,
                     "{\"file\": \"fine_code39.png\", \"kind\": \"fine_barcode\", \"dpi\": 200, "
                     "\"type\": \"code39\", \"text\": \".D5$JC\"}\n");
    }
    // Perforated cards, front and back: genuine at both resolutions, and a
    // forgery with printed dots.
    struct Card {
        int dpi;
        const char* text;
        fixtures::Perforation holes;
        bool authentic;
    };
    const Card cards[] = {{300, "PY2026", fixtures::Perforation::Genuine, true},
                          {200, "K7X41", fixtures::Perforation::Genuine, true},
                          {300, "PY2026", fixtures::Perforation::PrintedDots, false}};
    n = 0;
    for (const Card& c : cards) {
        fixtures::PerforatedCardSpec spec;
        spec.dpi = c.dpi;
        spec.lines = {c.text};
        spec.holes = c.holes;
        spec.seed = 300 + n;
        const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
        char front[32], back[32];
        std::snprintf(front, sizeof front, "card_%02d_front.png", n);
        std::snprintf(back, sizeof back, "card_%02d_back.png", n++);
        ok = save(dir, front, card.front.page, 8) && ok;
        ok = save(dir, back, card.back.page, 8) && ok;
        std::fprintf(manifest,
                     "{\"file\": \"%s\", \"back\": \"%s\", \"kind\": \"perforation\", \"dpi\": %d, "
                     "\"text\": \"%s\", "
                     "\"authentic\": %s, \"region_mm\": [%.3f, %.3f, %.3f, %.3f]}\n",
                     front, back, c.dpi, c.text, c.authentic ? "true" : "false", card.region_mm[0], card.region_mm[1],
                     card.region_mm[2], card.region_mm[3]);
    }
    std::fclose(manifest);
    return ok ? 0 : 1;
}
