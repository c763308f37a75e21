// The real barcode images of the shared data folder (real_samples: EAN-13,
// ITF, Code 39 and Code 128 as people capture them, each with its expected
// text) read by Stripelon, its strict entry and the peers in one run:
// read, wrong and median ms per folder and per symbology. Two files are
// counted by what their bars carry: a Code 32 pharmacode reads right as
// its raw Code 39 too, and a photo labelled with another book's number
// reads right only as the number on its bars.
//
// The column "grey profile" is the EAN-13 reader of the grey along a line
// (decoders/ean13_profile.h) alone, along every row and column of an EAN-13
// image: read when some line reads, wrong when a line reads another text.
//
// With -blurred N the images are instead N seeded crops of EAN-13 as a
// phone takes them (libzint symbols at 1 to 2 pixels a module, turned up
// to 4 degrees, blurred 0.3 to 0.9 of a module, noise, JPEG at 30 to 80,
// ink 20 to 80 levels on paper 150 to 240, quiet zones of 3 to 12
// modules); -heldout takes the held-out seeds, which no rule was tuned on.
//
// Every image goes through the image loader as the tool reads it; a page
// without one of the three accepted resolutions is read as 300 dpi. Ours is
// called with automatic localization (and Code 39 with the full-ASCII
// option, since the expected texts are written that way); every peer reads the same grey
// pixels, asked for the same symbology and one symbol. A text is right
// when it equals the expected bytes, wrong when a reader reports success
// with other bytes.
//
//   bench_stripelon_real_samples_bench [folder] [-runs N] [-v] [-blurred N [-heldout]]
//       (folder: the real_samples folder, by default the one beside the
//       checkout; -runs: timed calls per image, default 3; -v: every image
//       that a reader misses or misreads)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/grey_image.h"
#include "decoders/ean13_profile.h"
#include "harness/bench_timing.h"
#include "imageio/image_file.h"
#include "lines/scan_line.h"
#include "stripelon.h"
#include "support/fixtures.h"
#include "support/peer_readers.h"
#include "support/seeded_random.h"

namespace {

using bench_stripelon::PeerReading;
using fixtures::Linear;

struct Sample {
    std::string file;  // relative to the folder
    std::string folder;
    Linear type;
    int type_code;
    std::string expected;
    std::string also_right;  // another reading of the same bars, when there is one
    bool right(const PeerReading& r) const {
        return r.success && (r.text == expected || (!also_right.empty() && r.text == also_right));
    }
};

// The raw Code 39 of a Code 32 pharmacode (whose expected text is its
// pharmacy interpretation), and the number on the bars of a photo whose
// expected text belongs to another book of its folder.
const std::map<std::string, std::string> kAlsoRight = {{"code39-1/code32-1.png", "3PRM8N"}};
const std::map<std::string, std::string> kBarsCarry = {{"ean13-2/23.webp", "9784872348880"}};

bool symbology(const std::string& name, Linear& type, int& code) {
    if (name == "ean13") type = Linear::Ean13, code = STP_EAN13;
    else if (name == "itf") type = Linear::Itf, code = STP_ITF;
    else if (name == "code39") type = Linear::Code39, code = STP_CODE39;
    else if (name == "code128") type = Linear::Code128, code = STP_CODE128;
    else return false;
    return true;
}

std::string from_hex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

std::vector<Sample> read_manifest(const std::string& root) {
    std::vector<Sample> samples;
    std::ifstream in(root + "/manifest.tsv");
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        Sample s;
        std::string name, hex;
        std::getline(fields, s.file, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, hex);
        if (!symbology(name, s.type, s.type_code)) continue;
        s.folder = s.file.substr(0, s.file.find('/'));
        const auto carried = kBarsCarry.find(s.file);
        s.expected = carried != kBarsCarry.end() ? carried->second : from_hex(hex);
        const auto also = kAlsoRight.find(s.file);
        if (also != kAlsoRight.end()) s.also_right = also->second;
        samples.push_back(s);
    }
    return samples;
}

PeerReading read_ours(BITMAPINFOHEADER* dib, int type, bool strict, int runs) {
    PeerReading r;
    char codeline[1024];
    int rc = 0;
    r.ms = bench::median_ms(runs, [&] {
        int direction = 0;
        const STP_Options options{type == STP_CODE39 ? static_cast<unsigned>(STP_OPT_CODE39_FULL_ASCII) : 0u, 0};
        rc = strict ? STP_DecodeImageExStrict(dib, 0, 0, 0, 0, 0, type, sizeof codeline, codeline, nullptr, &direction)
                    : STP_DecodeImageOpt(dib, 0, 0, 0, 0, 0, type, &options, sizeof codeline, codeline, nullptr,
                                         &direction);
    });
    r.success = rc == STP_OK;
    if (r.success) r.text = codeline;
    return r;
}

// The grey-profile EAN-13 reader along every row and column of the page:
// the text when the lines that read agree on one, another text (counted
// wrong) when they do not.
PeerReading read_profiles(const fixtures::GreyPage& page, const std::string& expected, int runs) {
    PeerReading r;
    const common::GreyView view{page.pixels.data(), page.height, page.width, 256, 255};
    std::vector<std::string> texts;
    r.ms = bench::median_ms(runs, [&] {
        texts.clear();
        std::vector<float> line;
        for (int axis = 0; axis < 2; ++axis) {
            const int lines = axis == 0 ? page.height : page.width;
            for (int i = 0; i < lines; ++i) {
                const float at = static_cast<float>(i);
                if (axis == 0) stripelon::sample_line(view, 0.0f, at, static_cast<float>(page.width - 1), at, line);
                else stripelon::sample_line(view, at, 0.0f, at, static_cast<float>(page.height - 1), line);
                stripelon::Ean13ProfileReading reading;
                if (stripelon::read_ean13_profile(line, reading)) texts.emplace_back(reading.text);
            }
        }
    });
    if (texts.empty()) return r;
    r.success = true;
    r.text = texts.front();
    for (const std::string& t : texts)
        if (t != expected) r.text = t;
    return r;
}

// An EAN-13 symbol of the seed's digits drawn as a phone crop (see the
// header); `expected` receives its 13 digits.
fixtures::GreyPage blurred_crop(std::uint32_t seed, std::string& expected) {
    fixtures::SeededRandom random(seed);
    std::string digits;
    for (int i = 0; i < 12; ++i) digits.push_back(static_cast<char>('0' + random.below(10)));
    const fixtures::ModuleMatrix symbol = fixtures::encode_linear(Linear::Ean13, digits);
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += (digits[static_cast<std::size_t>(i)] - '0') * (i % 2 == 1 ? 3 : 1);
    expected = digits + static_cast<char>('0' + (10 - sum % 10) % 10);
    const double module = 1.0 + random.uniform();
    const double blur = 0.3 + 0.6 * random.uniform();
    const double turn = (random.uniform() - 0.5) * 8.0;
    const int quality = 30 + static_cast<int>(random.below(51));
    const double paper = 150.0 + 90.0 * random.uniform();
    const double ink = 20.0 + 60.0 * random.uniform();
    const double quiet = 3.0 + 9.0 * random.uniform();
    const double phase = random.uniform();
    fixtures::GreyPage page;
    page.width = static_cast<int>((static_cast<double>(symbol.cols) + 2.0 * quiet) * module) + 1;
    page.height = 60;
    page.pixels.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height), 0);
    // Each pixel the share of its width that dark modules cover.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(page.width));
    for (int x = 0; x < page.width; ++x) {
        constexpr int kPoints = 16;
        int dark = 0;
        for (int k = 0; k < kPoints; ++k) {
            const double u = (x + (k + 0.5) / kPoints - phase) / module - quiet;
            const int c = static_cast<int>(std::floor(u));
            dark += c >= 0 && c < symbol.cols && symbol.at(0, c);
        }
        row[static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(std::lround(paper - (paper - ink) * dark / static_cast<double>(kPoints)));
    }
    for (int y = 0; y < page.height; ++y)
        std::copy(row.begin(), row.end(), page.pixels.begin() + static_cast<long>(y) * page.width);
    fixtures::Degradation how;
    how.seed = seed;
    how.rotate_deg = turn;
    how.blur_sigma = blur * module;
    how.noise_sigma = 2.0 + 3.0 * random.uniform();
    how.jpeg_quality = quality;
    fixtures::degrade(page, how);
    return page;
}

struct Tally {
    int images = 0, right = 0, wrong = 0;
    std::vector<double> ms;
    void add(const PeerReading& r, const Sample& s) {
        ++images;
        right += s.right(r);
        wrong += r.success && !s.right(r);
        ms.push_back(r.ms);
    }
};

std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) out += static_cast<char>(c);
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = std::string(SCANTK_SHARED_DATA_DIR) + "/real_samples";
    int runs = 3;
    bool verbose = false;
    int blurred = 0;
    bool heldout = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0) verbose = true;
        else if (std::strcmp(argv[i], "-runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "-blurred") == 0 && i + 1 < argc) blurred = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "-heldout") == 0) heldout = true;
        else root = argv[i];
    }
    std::vector<Sample> samples;
    std::vector<fixtures::GreyPage> pages;
    if (blurred > 0) {
        // Tuning seeds from 1, held-out ones from 100001.
        const std::uint32_t first = heldout ? 100001u : 1u;
        for (int k = 0; k < blurred; ++k) {
            Sample s;
            const std::uint32_t seed = first + static_cast<std::uint32_t>(k);
            s.file = "seed " + std::to_string(seed);
            s.folder = heldout ? "blurred held-out" : "blurred";
            s.type = Linear::Ean13;
            s.type_code = STP_EAN13;
            pages.push_back(blurred_crop(seed, s.expected));
            samples.push_back(s);
        }
    } else {
        samples = read_manifest(root);
        pages.resize(samples.size());
    }
    if (samples.empty()) {
        std::printf("no real samples under %s: nothing measured\n", root.c_str());
        return 0;
    }

    std::vector<std::string> names = {"Stripelon", "strict", "grey profile"};
    auto peers = bench_stripelon::in_process_peers();
    for (const auto& p : peers) names.push_back(p->name());
    const std::size_t in_process = names.size();
    names.push_back("zxing-cpp 3");

    // readings[sample][reader]; pages kept for the batched node peer.
    std::vector<std::vector<PeerReading>> readings(samples.size(), std::vector<PeerReading>(names.size()));
    std::vector<bool> loaded(samples.size(), false);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        common::DibPtr made;
        imageio::LoadedImage image;
        BITMAPINFOHEADER* dib = nullptr;
        if (blurred > 0) {
            made = fixtures::to_dib(pages[i], 8);
            dib = made.get();
        } else {
            image = imageio::load_image(root + "/" + s.file, 300);
            if (!image) {
                std::printf("  %s: not loaded (%s)\n", s.file.c_str(), image.error.c_str());
                continue;
            }
            dib = image.dib.get();
            const int ppm = dib->biXPelsPerMeter;
            if (ppm != 3937 || dib->biYPelsPerMeter != ppm)
                if (ppm != 7874 && ppm != 11811) dib->biXPelsPerMeter = dib->biYPelsPerMeter = 11811;
            if (dib->biYPelsPerMeter != dib->biXPelsPerMeter) dib->biXPelsPerMeter = dib->biYPelsPerMeter = 11811;
            pages[i] = fixtures::from_dib(dib);
        }
        loaded[i] = true;
        readings[i][0] = read_ours(dib, s.type_code, false, runs);
        readings[i][1] = read_ours(dib, s.type_code, true, runs);
        if (s.type == Linear::Ean13) readings[i][2] = read_profiles(pages[i], s.expected, runs);
        for (std::size_t p = 0; p < peers.size(); ++p) readings[i][3 + p] = peers[p]->read(pages[i], s.type, runs);
    }
    std::vector<const fixtures::GreyPage*> batch;
    std::vector<Linear> batch_types;
    std::vector<std::size_t> batch_index;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!loaded[i]) continue;
        batch.push_back(&pages[i]);
        batch_types.push_back(samples[i].type);
        batch_index.push_back(i);
    }
    std::vector<PeerReading> wasm;
    std::string why;
    const bool have_wasm = bench_stripelon::read_with_zxing_wasm(batch, batch_types, runs, wasm, why);
    if (have_wasm)
        for (std::size_t k = 0; k < batch.size(); ++k) readings[batch_index[k]][in_process] = wasm[k];
    else {
        std::printf("zxing-cpp 3: %s\n", why.c_str());
        names.pop_back();
    }

    // Groups: each folder, each symbology, all.
    std::map<std::string, std::vector<Tally>> groups;
    std::vector<std::string> order;
    const char* type_names[] = {"EAN-13", "ITF", "Code 39", "Code 128"};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        for (const std::string& g :
             {s.folder, std::string("all ") + type_names[static_cast<int>(s.type)], std::string("all")}) {
            if (groups.find(g) == groups.end()) {
                groups[g] = std::vector<Tally>(names.size());
                order.push_back(g);
            }
            for (std::size_t k = 0; k < names.size(); ++k) groups[g][k].add(readings[i][k], s);
        }
        if (!verbose) continue;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const PeerReading& r = readings[i][k];
            if (s.right(r)) continue;
            std::printf("  %-22s %-14s %s \"%s\" (expected \"%s\")\n", s.file.c_str(), names[k].c_str(),
                        r.success ? "WRONG" : "missed", printable(r.text).c_str(), printable(s.expected).c_str());
        }
    }
    // The folders in manifest order, then the symbologies, then all.
    std::vector<std::string> summary;
    for (const char* t : type_names)
        if (groups.count(std::string("all ") + t) != 0) summary.push_back(std::string("all ") + t);
    summary.push_back("all");
    order.erase(std::remove_if(order.begin(), order.end(), [](const std::string& g) { return g.rfind("all", 0) == 0; }),
                order.end());
    order.insert(order.end(), summary.begin(), summary.end());

    std::printf("%-16s %6s", "group", "images");
    for (const auto& n : names) std::printf(" | %-13s %4s %5s %7s", n.c_str(), "read", "wrong", "ms");
    std::printf("\n");
    for (const std::string& g : order) {
        const auto& row = groups[g];
        std::printf("%-16s %6d", g.c_str(), row[0].images);
        for (const Tally& t : row) std::printf(" | %-13s %4d %5d %7.2f", "", t.right, t.wrong, bench::median(t.ms));
        std::printf("\n");
    }
    return groups["all"][0].wrong == 0 ? 0 : 1;
}
