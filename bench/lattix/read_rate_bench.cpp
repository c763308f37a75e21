// Read rate of the PDF417 reader on a seeded set of degraded licence-back
// scans, class by class, beside zxing-cpp in the same run.
//
// Every page is a libzint symbol with an AAMVA-like payload, area-sampled
// onto a card at a fractional module size and degraded like a scan (see
// tests/support/licence_scan.h). For each class the program prints how
// many pages the library reads (with its second chance, and strictly
// without it), how many zxing-cpp reads, wrong texts, and the median time
// per page. Then the median time ratio over the pages both read, the
// give-up time on pages without a symbol beside zxing-cpp's, and the peak
// heap per page pixel. Targets: at least 95 % read, no wrong text, time
// ratio at most 1.0, give-up within zxing-cpp's time, peak under 24 B/pixel.
//
//   bench_read_rate_bench [pages per class] [-v [seed]]
//     default 10 pages per class, 0 for the pages without a symbol alone;
//     -v lists the pages not read, and with a seed reads only that page.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "harness/bench_timing.h"
#include "harness/heap_peak.h"
#include "lattix.h"
#include "support/licence_scan.h"
#include "support/seeded_random.h"

#ifdef SCANTK_BENCH_HAS_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace {

using fixtures::LicenceScan;

struct ScanClass {
    const char* name;
    std::function<void(LicenceScan&, fixtures::SeededRandom&, int index)> vary;
};

// Ordinary scanner settings every class starts from: a 200 or 300 dpi
// scan with slight blur and sensor noise, the card laid almost straight.
LicenceScan ordinary(fixtures::SeededRandom& rng, int index, std::uint32_t seed) {
    LicenceScan s;
    s.seed = seed;
    s.dpi = index % 2 == 0 ? 200 : 300;
    s.depth = index % 3 == 0 ? 24 : 8;
    s.module_mm = 0.25 + 0.08 * rng.uniform();
    s.blur_sigma = 0.4 + 0.3 * rng.uniform();
    s.noise_sigma = 2 + 3 * rng.uniform();
    s.rotate_deg = 0.4 * (rng.uniform() - 0.5);
    s.ink = static_cast<std::uint8_t>(15 + rng.below(30));
    s.paper = static_cast<std::uint8_t>(215 + rng.below(30));
    s.ec_level = 3 + static_cast<int>(rng.below(3));
    s.bytes = 200 + static_cast<int>(rng.below(180));
    return s;
}

double sign(fixtures::SeededRandom& rng) { return rng.uniform() < 0.5 ? -1.0 : 1.0; }

// clang-format off
const ScanClass kClasses[] = {
    {"200 dpi 8-bit", [](LicenceScan& s, auto&, int) { s.dpi = 200; s.depth = 8; }},
    {"300 dpi 24-bit", [](LicenceScan& s, auto&, int) { s.dpi = 300; s.depth = 24; }},
    {"module 1.4-2 px", [](LicenceScan& s, auto& rng, int) {
         s.dpi = 200;
         s.module_mm = (1.4 + 0.6 * rng.uniform()) * 25.4 / 200;
     }},
    // Straight from the encoder: whole pixels per module, no blur.
    {"sharp unblurred", [](LicenceScan& s, auto&, int i) {
         s.blur_sigma = 0;
         s.noise_sigma = 0;
         s.rotate_deg = 0;
         s.module_mm = (i % 4 < 2 ? 2.0 : 3.0) * 25.4 / s.dpi;
     }},
    {"turned 0.5-3 deg", [](LicenceScan& s, auto& rng, int) { s.rotate_deg = sign(rng) * (0.5 + 2.5 * rng.uniform()); }},
    {"turned 5/10 deg", [](LicenceScan& s, auto& rng, int i) { s.rotate_deg = sign(rng) * (i % 2 ? 10.0 : 5.0); }},
    {"portrait 90/270", [](LicenceScan& s, auto&, int i) { s.quarter_turns = i % 2 ? 3 : 1; }},
    {"upside down 180", [](LicenceScan& s, auto&, int) { s.quarter_turns = 2; }},
    {"low contrast", [](LicenceScan& s, auto& rng, int) {
         s.ink = static_cast<std::uint8_t>(90 + rng.below(31));
         s.paper = 200;
         s.noise_sigma = 5 + 3 * rng.uniform();
     }},
    {"blur 0.9-1.3 px", [](LicenceScan& s, auto& rng, int) { s.blur_sigma = 0.9 + 0.4 * rng.uniform(); }},
    {"JPEG q60", [](LicenceScan& s, auto&, int) { s.jpeg_quality = 60; }},
    {"150 dpi 0.25 mm", [](LicenceScan& s, auto&, int) { s.dpi = 150; s.module_mm = 0.25; }},
    {"uneven light", [](LicenceScan& s, auto& rng, int) { s.uneven_light = 0.4 + 0.3 * rng.uniform(); }},
    // A fine scan: 12 to 16 pixels per module, each edge blurred over
    // several pixels by the optics.
    {"1200 dpi blur 2-4.5", [](LicenceScan& s, auto& rng, int) {
         s.dpi = 1200;
         s.blur_sigma = 2 + 2.5 * rng.uniform();
     }},
};
// clang-format on

// As many data columns as fit about 78 mm of card width.
void fit_columns(LicenceScan& s) {
    const int columns = static_cast<int>((78.0 / s.module_mm - 69) / 17);
    s.data_columns = std::clamp(columns, 4, 13);
}

struct Outcome {
    bool read = false;
    bool wrong = false;
    double ms = 0;
};

Outcome run_lattix(BITMAPINFOHEADER* dib, const std::string& data, bool strict) {
    std::vector<char> text(2700);
    short length = 0, corrected = 0;
    int status = 0;
    Outcome o;
    o.ms = bench::time_ms([&] {
        status = strict ? lattix_read_licence_strict(dib, text.data(), &length, &corrected)
                        : lattix_read_licence(dib, text.data(), &length, &corrected);
    });
    if (status == 0) {
        const std::string got(text.data(), static_cast<std::size_t>(std::max<short>(length, 0)));
        o.read = got == data;
        o.wrong = !o.read;
    }
    return o;
}

#ifdef SCANTK_BENCH_HAS_ZXING
Outcome run_zxing(const fixtures::GreyPage& page, const std::string& data) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setMaxNumberOfSymbols(1);
    Outcome o;
    ZXing::Result r;
    o.ms = bench::time_ms([&] {
        const ZXing::ImageView view(page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum);
        r = ZXing::ReadBarcode(view, hints);
    });
    if (r.isValid()) {
        const std::string got(r.bytes().begin(), r.bytes().end());
        o.read = got == data;
        o.wrong = !o.read;
    }
    return o;
}
#endif

struct Tally {
    int pages = 0, read = 0, strict = 0, zxing = 0, wrong = 0, zxing_wrong = 0;
    std::vector<double> ms, strict_ms, zxing_ms;
};

void print_row(const char* name, const Tally& t) {
    std::printf("%-18s %5d %6d %6d %6d %6d %8.1f %9.1f", name, t.pages, t.read, t.strict, t.zxing, t.wrong,
                bench::median(t.ms), bench::median(t.strict_ms));
#ifdef SCANTK_BENCH_HAS_ZXING
    std::printf(" %8.1f", bench::median(t.zxing_ms));
#endif
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int per_class = argc > 1 ? std::max(0, std::atoi(argv[1])) : 10;
    const bool verbose = argc > 2 && std::string(argv[2]) == "-v";
    const std::uint32_t only = argc > 3 ? static_cast<std::uint32_t>(std::atol(argv[3])) : 0;
    if (per_class > 0) {
        std::printf("%-18s %5s %6s %6s %6s %6s %8s %9s", "class", "pages", "read", "strict", "zxing", "wrong", "ms",
                    "strict ms");
#ifdef SCANTK_BENCH_HAS_ZXING
        std::printf(" %8s", "zxing ms");
#endif
        std::printf("\n");
    }

    Tally all;
    std::vector<double> ratios;
    double worst_peak = 0;
    std::uint32_t seed = 1000;
    for (const ScanClass& c : kClasses) {
        if (per_class == 0) break;
        Tally t;
        for (int i = 0; i < per_class; ++i) {
            fixtures::SeededRandom rng(++seed);
            LicenceScan s = ordinary(rng, i, seed);
            c.vary(s, rng, i);
            fit_columns(s);
            if (only != 0 && seed != only) continue;
            const fixtures::ScannedLicence scan = fixtures::scan_licence(s);
            if (!scan.dib) {
                std::printf("  %s page %d not made: %s\n", c.name, i, scan.error.c_str());
                continue;
            }
            ++t.pages;
            const Outcome ours = run_lattix(scan.dib.get(), scan.data, false);
            const Outcome strict = run_lattix(scan.dib.get(), scan.data, true);
            t.read += ours.read;
            t.strict += strict.read;
            t.wrong += ours.wrong + strict.wrong;
            t.ms.push_back(ours.ms);
            t.strict_ms.push_back(strict.ms);
            if (verbose && !ours.read)
                std::printf(
                    "  not read: %d dpi, %.2f px/module, %d-bit, turned %.2f + %d x 90, blur %.2f, "
                    "noise %.1f, "
                    "ink %d on %d, light %.2f, jpeg %d, %d columns, seed %u\n",
                    s.dpi, fixtures::module_px(s.module_mm, s.dpi), s.depth, s.rotate_deg, s.quarter_turns,
                    s.blur_sigma, s.noise_sigma, s.ink, s.paper, s.uneven_light, s.jpeg_quality, s.data_columns,
                    s.seed);
            if (i == 0 || !ours.read) {
                const double pixels = static_cast<double>(scan.page.width) * scan.page.height;
                const long long peak = bench::peak_heap_bytes([&] { run_lattix(scan.dib.get(), scan.data, false); });
                worst_peak = std::max(worst_peak, peak / pixels);
            }
#ifdef SCANTK_BENCH_HAS_ZXING
            const Outcome theirs = run_zxing(scan.page, scan.data);
            t.zxing += theirs.read;
            t.zxing_wrong += theirs.wrong;
            t.zxing_ms.push_back(theirs.ms);
            if (ours.read && theirs.read) ratios.push_back(ours.ms / theirs.ms);
#endif
        }
        print_row(c.name, t);
        all.pages += t.pages;
        all.read += t.read;
        all.strict += t.strict;
        all.zxing += t.zxing;
        all.wrong += t.wrong;
        all.zxing_wrong += t.zxing_wrong;
        all.ms.insert(all.ms.end(), t.ms.begin(), t.ms.end());
        all.strict_ms.insert(all.strict_ms.end(), t.strict_ms.begin(), t.strict_ms.end());
        all.zxing_ms.insert(all.zxing_ms.end(), t.zxing_ms.begin(), t.zxing_ms.end());
    }
    if (per_class > 0) {
        print_row("all", all);
        std::printf(
            "read %.1f %% (strict %.1f %%, zxing-cpp %.1f %%), wrong texts %d (zxing-cpp %d); target "
            "95 %%, 0\n",
            100.0 * all.read / std::max(all.pages, 1), 100.0 * all.strict / std::max(all.pages, 1),
            100.0 * all.zxing / std::max(all.pages, 1), all.wrong, all.zxing_wrong);
#ifdef SCANTK_BENCH_HAS_ZXING
        std::printf("median time ratio on the %zu pages both read: %.2f (target at most 1.0)\n", ratios.size(),
                    bench::median(ratios));
#endif
    }

    // Pages without a symbol: blank card, grey card, noise, a Code 128 label.
    std::printf("\n%-18s %8s", "no symbol", "ms");
#ifdef SCANTK_BENCH_HAS_ZXING
    std::printf(" %8s %7s", "zxing ms", "ratio");
#endif
    std::printf("\n");
    std::vector<double> give_up_ratios;
    for (int kind = 0; kind < 4; ++kind) {
        for (int dpi : {200, 300, 1200}) {
            fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::Card, dpi, kind == 1 ? 128 : 235);
            fixtures::Degradation d;
            d.seed = static_cast<std::uint32_t>(7 + kind + dpi);
            d.noise_sigma = kind == 2 ? 60 : 3;
            if (kind == 3) {
                fixtures::Placement where;
                where.module_px = dpi / 100;
                fixtures::draw_symbol(page, fixtures::encode_linear(fixtures::Linear::Code128, "DL 1234-5678-90"),
                                      where);
                d.blur_sigma = 0.6;
            }
            fixtures::degrade(page, d);
            const auto dib = fixtures::to_dib(page, 8);
            std::vector<char> text(2700);
            short length = 0, corrected = 0;
            const double ms =
                bench::median_ms(3, [&] { lattix_read_licence(dib.get(), text.data(), &length, &corrected); });
            const double pixels = static_cast<double>(page.width) * page.height;
            const long long peak =
                bench::peak_heap_bytes([&] { lattix_read_licence(dib.get(), text.data(), &length, &corrected); });
            worst_peak = std::max(worst_peak, peak / pixels);
            const char* names[] = {"blank", "grey", "noise", "Code 128"};
            std::printf("%-10s %3d dpi %8.1f", names[kind], dpi, ms);
#ifdef SCANTK_BENCH_HAS_ZXING
            const double theirs = bench::median_ms(3, [&] { run_zxing(page, "-"); });
            give_up_ratios.push_back(ms / theirs);
            std::printf(" %8.1f %7.2f", theirs, ms / theirs);
#endif
            std::printf("\n");
        }
    }
#ifdef SCANTK_BENCH_HAS_ZXING
    std::printf("give-up time / zxing-cpp's: median %.2f, worst %.2f (target at most 1.0)\n",
                bench::median(give_up_ratios), *std::max_element(give_up_ratios.begin(), give_up_ratios.end()));
#endif
    if (bench::heap_is_counted())
        std::printf("peak heap: %.1f bytes per page pixel at most (target under 24)\n", worst_peak);
    return 0;
}
