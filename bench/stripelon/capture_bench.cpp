// Labels as people capture them (support/capture_set.h: flatbed 300 dpi,
// phone photos, bottle labels, any angle, thermal print, 1 px modules at
// 100 dpi, ITF-14 in its bearer box, pages of print without a barcode at
// 200 dpi and, N of them, A4 pages at 300 dpi, phone photos at a steep
// angle)
// read by Stripelon, its strict entry,
// zxing-cpp 1.4, ZBar and zxing-cpp 3 in one run: read, wrong and median
// ms per class and symbology.
//
// Ours is called with automatic localization on the page as an 8-bit DIB
// of the class's resolution; the peers read the same grey pixels, asked
// for the same symbology and one symbol. A text is right when it equals
// the encoded one, wrong when a reader reports success with any other.
//
//   bench_stripelon_capture_bench [-n N] [-seed S] [-heldout] [-runs R] [-class K] [-v] [-dump K I]
//       (N labels per symbology and class, default 20 (ITF-14: N in all);
//       seed S, default 1; -heldout reads the held-out set, seed 1000 + S,
//       which no setting was tuned on; R timed calls per label, default 3;
//       -class K only class K (0..9); -v every miss and wrong text;
//       -dump K I writes label I of class K as capture.pgm and stops)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "harness/bench_timing.h"
#include "stripelon.h"
#include "support/capture_set.h"
#include "support/peer_readers.h"

namespace {

using bench_stripelon::Capture;
using bench_stripelon::CaptureClass;
using bench_stripelon::PeerReading;
using fixtures::Linear;

int type_code(Linear t) {
    const int codes[] = {STP_EAN13, STP_ITF, STP_CODE39, STP_CODE128};
    return codes[static_cast<int>(t)];
}

const char* type_name(Linear t) {
    const char* names[] = {"EAN-13", "ITF", "Code 39", "Code 128"};
    return names[static_cast<int>(t)];
}

PeerReading read_ours(BITMAPINFOHEADER* dib, int type, bool strict, int runs) {
    PeerReading r;
    char codeline[512];
    int rc = 0;
    r.ms = bench::median_ms(runs, [&] {
        int direction = 0;
        rc = strict ? STP_DecodeImageExStrict(dib, 0, 0, 0, 0, 0, type, sizeof codeline, codeline, nullptr, &direction)
                    : STP_DecodeImage(dib, 0, 0, 0, 0, 0, type, sizeof codeline, codeline, &direction);
    });
    r.success = rc == STP_OK;
    if (r.success) r.text = codeline;
    return r;
}

struct Tally {
    int labels = 0, right = 0, wrong = 0;
    std::vector<double> ms;
    // A page without a barcode is right when nothing is read.
    void add(const PeerReading& r, const std::string& expected) {
        ++labels;
        right += expected.empty() ? !r.success : r.success && r.text == expected;
        wrong += r.success && r.text != expected;
        ms.push_back(r.ms);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int per_type = 20, runs = 3, only = -1;
    std::uint32_t seed = 1;
    bool heldout = false, verbose = false;
    int dump_class = -1, dump_index = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-n" && i + 1 < argc) per_type = std::max(1, std::atoi(argv[++i]));
        else if (a == "-seed" && i + 1 < argc) seed = static_cast<std::uint32_t>(std::atoi(argv[++i]));
        else if (a == "-heldout") heldout = true;
        else if (a == "-runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "-class" && i + 1 < argc) only = std::atoi(argv[++i]);
        else if (a == "-v") verbose = true;
        else if (a == "-dump" && i + 2 < argc) {
            dump_class = std::atoi(argv[++i]);
            dump_index = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (heldout) seed += 1000;
    if (dump_class >= 0) {
        const Capture c = bench_stripelon::make_capture(static_cast<CaptureClass>(dump_class), seed, dump_index);
        std::FILE* f = std::fopen("capture.pgm", "wb");
        if (f == nullptr) return 2;
        std::fprintf(f, "P5\n%d %d\n255\n", c.page.width, c.page.height);
        std::fwrite(c.page.pixels.data(), 1, c.page.pixels.size(), f);
        std::fclose(f);
        std::printf("capture.pgm: %s %s \"%s\"\n", bench_stripelon::class_name(c.kind), type_name(c.type),
                    c.expected.c_str());
        return 0;
    }

    std::vector<std::string> names = {"Stripelon", "strict"};
    auto peers = bench_stripelon::in_process_peers();
    for (const auto& p : peers) names.push_back(p->name());
    const std::size_t wasm_column = names.size();
    names.push_back("zxing-cpp 3");

    struct Item {
        int group;  // class * 5 + symbology, or class * 5 + 4 for ITF-14
        std::string expected;
        std::vector<PeerReading> readings;
        std::string what;
    };
    std::vector<Item> items;
    bench_stripelon::WasmBatch wasm;
    for (int k = 0; k < bench_stripelon::kCaptureClasses; ++k) {
        if (only >= 0 && k != only) continue;
        const auto kind = static_cast<CaptureClass>(k);
        const int count =
            kind == CaptureClass::Itf14Bearers || kind == CaptureClass::Print300 ? per_type : 4 * per_type;
        for (int i = 0; i < count; ++i) {
            const Capture c = bench_stripelon::make_capture(kind, seed, i);
            Item item;
            item.group = k * 5 + static_cast<int>(c.type);
            item.expected = c.expected;
            item.what =
                std::string(bench_stripelon::class_name(kind)) + " " + type_name(c.type) + " #" + std::to_string(i);
            item.readings.resize(names.size());
            fixtures::DibPtr dib = fixtures::to_dib(c.page, 8);
            item.readings[0] = read_ours(dib.get(), type_code(c.type), false, runs);
            item.readings[1] = read_ours(dib.get(), type_code(c.type), true, runs);
            for (std::size_t p = 0; p < peers.size(); ++p) item.readings[2 + p] = peers[p]->read(c.page, c.type, runs);
            wasm.add(c.page, c.type);
            items.push_back(std::move(item));
        }
    }
    std::vector<PeerReading> wasm_readings;
    std::string why;
    if (wasm.run(runs, wasm_readings, why)) {
        for (std::size_t i = 0; i < items.size(); ++i) items[i].readings[wasm_column] = wasm_readings[i];
    } else {
        std::printf("zxing-cpp 3: %s\n", why.c_str());
        names.pop_back();
        for (Item& item : items) item.readings.pop_back();
    }

    const int groups = bench_stripelon::kCaptureClasses * 5;
    std::vector<std::vector<Tally>> tally(static_cast<std::size_t>(groups + bench_stripelon::kCaptureClasses + 1),
                                          std::vector<Tally>(names.size()));
    for (const Item& item : items) {
        const int k = item.group / 5;
        for (std::size_t r = 0; r < names.size(); ++r) {
            for (int g : {item.group, groups + k, groups + bench_stripelon::kCaptureClasses}) {
                tally[static_cast<std::size_t>(g)][r].add(item.readings[r], item.expected);
            }
            const PeerReading& p = item.readings[r];
            if (verbose && (item.expected.empty() ? p.success : !(p.success && p.text == item.expected)))
                std::printf("  %-32s %-14s %s \"%s\" (expected \"%s\")\n", item.what.c_str(), names[r].c_str(),
                            p.success ? "WRONG" : "missed", p.text.c_str(), item.expected.c_str());
        }
    }
    std::printf("%s set, seed %u\n", heldout ? "held-out" : "tuning", seed);
    std::printf("%-28s %6s", "class", "labels");
    for (const auto& n : names) std::printf(" | %-13s %4s %5s %7s", n.c_str(), "read", "wrong", "ms");
    std::printf("\n");
    const auto print_row = [&](const std::string& name, const std::vector<Tally>& row) {
        if (row[0].labels == 0) return;
        std::printf("%-28s %6d", name.c_str(), row[0].labels);
        for (const Tally& t : row) std::printf(" | %-13s %4d %5d %7.2f", "", t.right, t.wrong, bench::median(t.ms));
        std::printf("\n");
    };
    for (int k = 0; k < bench_stripelon::kCaptureClasses; ++k) {
        const std::string cls = bench_stripelon::class_name(static_cast<CaptureClass>(k));
        for (int t = 0; t < 4; ++t)
            print_row(cls + " " + type_name(static_cast<Linear>(t)), tally[static_cast<std::size_t>(k * 5 + t)]);
        print_row(cls + " all", tally[static_cast<std::size_t>(groups + k)]);
    }
    const auto& all = tally[static_cast<std::size_t>(groups + bench_stripelon::kCaptureClasses)];
    print_row("all", all);
    // Wherever the strict entry reads a text, the default entry must give
    // the same one.
    int differs = 0;
    for (const Item& item : items) {
        const PeerReading& ours = item.readings[0];
        const PeerReading& strict = item.readings[1];
        if (strict.success && !(ours.success && ours.text == strict.text)) {
            ++differs;
            if (verbose)
                std::printf("  %s: strict \"%s\", default \"%s\"\n", item.what.c_str(), strict.text.c_str(),
                            ours.text.c_str());
        }
    }
    std::printf("labels the strict entry reads that the default entry reads otherwise or not: %d\n", differs);
    // What the default entry's added finding costs where the strict entry
    // reads the right text already: per class, the two medians over those
    // labels.
    for (int k = 0; k < bench_stripelon::kCaptureClasses; ++k) {
        std::vector<double> ours_ms, strict_ms;
        for (const Item& item : items) {
            const PeerReading& strict = item.readings[1];
            if (item.group / 5 != k || item.expected.empty() || !strict.success || strict.text != item.expected)
                continue;
            ours_ms.push_back(item.readings[0].ms);
            strict_ms.push_back(strict.ms);
        }
        if (ours_ms.empty()) continue;
        const double ours = bench::median(ours_ms), plain = bench::median(strict_ms);
        std::printf("%-28s %4zu labels the strict entry reads: %.3f ms default, %.3f ms strict (x %.2f)\n",
                    bench_stripelon::class_name(static_cast<CaptureClass>(k)), ours_ms.size(), ours, plain,
                    plain > 0 ? ours / plain : 0.0);
    }
    return all[0].wrong == 0 ? 0 : 1;
}
