// The real barcode images of the shared data folder (real_samples: EAN-13,
// ITF, Code 39 and Code 128 as people capture them, each with its expected
// text) read by Stripelon, its strict entry and the peers in one run:
// read, wrong and median ms per folder and per symbology.
//
// Every image goes through the image loader as the tool reads it; a page
// without one of the three accepted resolutions is read as 300 dpi. Ours is
// called with automatic localization (and Code 39 with the full-ASCII
// option, since the expected texts are written that way); every peer reads the same grey
// pixels, asked for the same symbology and one symbol. A text is right
// when it equals the expected bytes, wrong when a reader reports success
// with other bytes.
//
//   bench_stripelon_real_samples_bench [folder] [-runs N] [-v]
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

#include "harness/bench_timing.h"
#include "imageio/image_file.h"
#include "stripelon.h"
#include "support/fixtures.h"
#include "support/peer_readers.h"

namespace {

using bench_stripelon::PeerReading;
using fixtures::Linear;

struct Sample {
    std::string file;  // relative to the folder
    std::string folder;
    Linear type;
    int type_code;
    std::string expected;
};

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
        s.expected = from_hex(hex);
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

struct Tally {
    int images = 0, right = 0, wrong = 0;
    std::vector<double> ms;
    void add(const PeerReading& r, const std::string& expected) {
        ++images;
        right += r.success && r.text == expected;
        wrong += r.success && r.text != expected;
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0) verbose = true;
        else if (std::strcmp(argv[i], "-runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else root = argv[i];
    }
    const std::vector<Sample> samples = read_manifest(root);
    if (samples.empty()) {
        std::printf("no real samples under %s: nothing measured\n", root.c_str());
        return 0;
    }

    std::vector<std::string> names = {"Stripelon", "strict"};
    auto peers = bench_stripelon::in_process_peers();
    for (const auto& p : peers) names.push_back(p->name());
    const std::size_t in_process = names.size();
    names.push_back("zxing-cpp 3");

    // readings[sample][reader]; pages kept for the batched node peer.
    std::vector<std::vector<PeerReading>> readings(samples.size(), std::vector<PeerReading>(names.size()));
    std::vector<fixtures::GreyPage> pages(samples.size());
    std::vector<bool> loaded(samples.size(), false);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        imageio::LoadedImage image = imageio::load_image(root + "/" + s.file, 300);
        if (!image) {
            std::printf("  %s: not loaded (%s)\n", s.file.c_str(), image.error.c_str());
            continue;
        }
        BITMAPINFOHEADER* dib = image.dib.get();
        const int ppm = dib->biXPelsPerMeter;
        if (ppm != 3937 || dib->biYPelsPerMeter != ppm)
            if (ppm != 7874 && ppm != 11811) dib->biXPelsPerMeter = dib->biYPelsPerMeter = 11811;
        if (dib->biYPelsPerMeter != dib->biXPelsPerMeter) dib->biXPelsPerMeter = dib->biYPelsPerMeter = 11811;
        loaded[i] = true;
        readings[i][0] = read_ours(dib, s.type_code, false, runs);
        readings[i][1] = read_ours(dib, s.type_code, true, runs);
        pages[i] = fixtures::from_dib(dib);
        for (std::size_t p = 0; p < peers.size(); ++p) readings[i][2 + p] = peers[p]->read(pages[i], s.type, runs);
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
            for (std::size_t k = 0; k < names.size(); ++k) groups[g][k].add(readings[i][k], s.expected);
        }
        if (!verbose) continue;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const PeerReading& r = readings[i][k];
            if (r.success && r.text == s.expected) continue;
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
