// docgen: synthetic scans of a perforated identity card, front and back.
//
//   docgen FRONT BACK [--dpi 200|300] [--depth 4|8|24] [--text LINE_LINE...]
//          [--forgery none|dots|missing] [--no-pattern] [--skew DEG]
//          [--back-skew DEG] [--noise SIGMA] [--blur SIGMA] [--seed N]
//          [--room MM]
//
// FRONT and BACK are .bmp or .png paths. The text's lines are separated by
// '_' and use the perforation glyphs (A-Z, 0-9, # & ' * - / @). --room adds
// that much page right of and below the card (the card off the page centre,
// as on a flatbed scan). On success
// the field's region is printed as "region x,y,w,h" in millimetres (x from
// the left edge, y from the bottom edge of the page), ready for
// "scantk perforation FRONT BACK --region x,y,w,h".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imageio/image_file.h"
#include "support/perforated_document.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: docgen FRONT BACK [--dpi 200|300] [--depth 4|8|24] [--text LINE_LINE...]\n"
                 "              [--forgery none|dots|missing] [--no-pattern] [--skew DEG]\n"
                 "              [--back-skew DEG] [--noise SIGMA] [--blur SIGMA] [--seed N] [--room MM]\n");
    return 2;
}

bool parse_number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '_') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string front_path = argv[1], back_path = argv[2];
    fixtures::PerforatedCardSpec spec;
    int depth = 8;
    for (int i = 3; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--no-pattern") {
            spec.reference_pattern = false;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        double number = 0;
        if (opt == "--text") {
            spec.lines = split_lines(value);
        } else if (opt == "--forgery") {
            const std::string kind = value;
            if (kind == "none") spec.holes = fixtures::Perforation::Genuine;
            else if (kind == "dots") spec.holes = fixtures::Perforation::PrintedDots;
            else if (kind == "missing") spec.holes = fixtures::Perforation::MissingHoles;
            else return usage();
        } else if (!parse_number(value, number)) {
            return usage();
        } else if (opt == "--dpi") {
            if (number != 200 && number != 300) return usage();
            spec.dpi = static_cast<int>(number);
        } else if (opt == "--depth") {
            if (number != 4 && number != 8 && number != 24) return usage();
            depth = static_cast<int>(number);
        } else if (opt == "--skew" || opt == "--back-skew") {
            if (number < -15 || number > 15) return usage();
            (opt == "--skew" ? spec.skew_deg : spec.back_skew_deg) = number;
        } else if (opt == "--noise") {
            if (number < 0 || number > 50) return usage();
            spec.noise_sigma = number;
        } else if (opt == "--blur") {
            if (number < 0 || number > 5) return usage();
            spec.blur_sigma = number;
        } else if (opt == "--room") {
            if (number < 0 || number > 300) return usage();
            spec.page_extra_right_mm = spec.page_extra_bottom_mm = number;
        } else if (opt == "--seed") {
            if (number < 0 || number > 4294967295.0) return usage();
            spec.seed = static_cast<std::uint32_t>(number);
        } else {
            return usage();
        }
    }
    const fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
    const struct {
        const std::string& path;
        const fixtures::GreyPage& page;
    } sides[] = {{front_path, card.front.page}, {back_path, card.back.page}};
    for (const auto& side : sides) {
        const auto dib = fixtures::to_dib(side.page, depth);
        if (!dib) {
            std::fprintf(stderr, "docgen: out of memory\n");
            return 1;
        }
        const std::string error = imageio::save_image(side.path, dib.get());
        if (!error.empty()) {
            std::fprintf(stderr, "docgen: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("region %.2f,%.2f,%.2f,%.2f\n", card.region_mm[0], card.region_mm[1], card.region_mm[2],
                card.region_mm[3]);
    return 0;
}
