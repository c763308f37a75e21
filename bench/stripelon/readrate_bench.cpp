// Read rate, wrong texts and time per label of the 1D barcode reader beside
// zxing-cpp and ZBar on the same seeded label set in the same run.
//
// The set (tests/support/label_set.h): 100 x 50 mm labels of EAN-13, ITF,
// Code 39 and Code 128 at 200 and 300 dpi, turned by up to +-5 degrees;
// half sharp (1 px modules at 200 dpi, 1.5 px at 300, light blur and
// noise), half degraded (2-4 px modules, noise, blur and uneven light,
// weak contrast or JPEG). Ours is called with automatic localization;
// the peers are asked for the same symbology, one symbol.
//
// A text is right when it equals the encoded one, wrong when a reader
// reports success with any other text. Time per label is the median over
// `runs` runs of one call; the figure printed is the median over labels.
//
//   bench_stripelon_readrate_bench [labels] [runs] [seed] [-v] [-dump N]
//                                  [-only ean13|itf|code39|code128] [-sharp] [-dpi 200|300] [-angle A]
//                                  [-strict] [-no-peers] [-stages]
//       (default 320 labels, 3 runs, seed 1; -v lists every miss and wrong
//       text; -dump N writes label N as label_N.pgm and stops; -only,
//       -sharp, -dpi and -angle keep only labels of one symbology, only
//       sharp ones, only those of one resolution, and turns of at most A
//       degrees; -strict adds a column for the
//       strict call, without the second chance for pages that give nothing;
//       -no-peers leaves the peers out, for profiling ours alone; -stages
//       prints, over the labels the strict call reads, where its time goes:
//       the locator's stages and the reading of the located regions, as
//       strict and with the default entry's text checks)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/decode_loop.h"
#include "common/locator/config.h"
#include "common/locator/stages.h"
#include "harness/bench_timing.h"
#include "locate/localize_regions.h"
#include "platform/heap.h"
#include "stripelon.h"
#include "support/fixtures.h"
#include "support/label_set.h"

#ifdef SCANTK_BENCH_HAS_ZBAR
#include <zbar.h>
#endif
#ifdef SCANTK_BENCH_HAS_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace {

using fixtures::Linear;

int type_code(Linear t) {
    switch (t) {
        case Linear::Ean13: return STP_EAN13;
        case Linear::Itf: return STP_ITF;
        case Linear::Code39: return STP_CODE39;
        case Linear::Code128: return STP_CODE128;
    }
    return 0;
}

struct Reading {
    bool success = false;
    std::string text;
};

struct Reader {
    const char* name;
    virtual ~Reader() = default;
    explicit Reader(const char* n) : name(n) {}
    // Prepares for a label (outside the timed part), then reads it.
    virtual void prepare(const fixtures::Label& label) = 0;
    virtual Reading read(const fixtures::Label& label) = 0;
};

// The library as callers get it, or (strict) without its second chance.
struct Ours : Reader {
    explicit Ours(bool strict) : Reader(strict ? "strict" : "Stripelon"), strict_(strict) {}
    fixtures::DibPtr dib;
    void prepare(const fixtures::Label& label) override { dib = fixtures::to_dib(label.page, 8); }
    Reading read(const fixtures::Label& label) override {
        char codeline[512];
        int direction = 0;
        const int type = type_code(label.spec.type);
        const int rc = strict_ ? STP_DecodeImageExStrict(dib.get(), 0, 0, 0, 0, 0, type, sizeof codeline, codeline,
                                                         nullptr, &direction)
                               : STP_DecodeImage(dib.get(), 0, 0, 0, 0, 0, type, sizeof codeline, codeline, &direction);
        Reading r;
        r.success = rc == STP_OK;
        if (r.success) r.text = codeline;
        return r;
    }

private:
    bool strict_;
};

#ifdef SCANTK_BENCH_HAS_ZXING
struct Zxing : Reader {
    Zxing() : Reader("zxing-cpp") {}
    void prepare(const fixtures::Label&) override {}
    Reading read(const fixtures::Label& label) override {
        const ZXing::BarcodeFormat formats[] = {ZXing::BarcodeFormat::EAN13, ZXing::BarcodeFormat::ITF,
                                                ZXing::BarcodeFormat::Code39, ZXing::BarcodeFormat::Code128};
        ZXing::DecodeHints hints;
        hints.setFormats(formats[static_cast<int>(label.spec.type)]);
        hints.setMaxNumberOfSymbols(1);
        const ZXing::ImageView view(label.page.pixels.data(), label.page.width, label.page.height,
                                    ZXing::ImageFormat::Lum);
        const ZXing::Result res = ZXing::ReadBarcode(view, hints);
        Reading r;
        r.success = res.isValid();
        if (r.success)
            for (wchar_t c : res.text()) r.text += static_cast<char>(c);
        return r;
    }
};
#endif

#ifdef SCANTK_BENCH_HAS_ZBAR
struct Zbar : Reader {
    zbar::zbar_image_scanner_t* scanner[4];
    Zbar() : Reader("ZBar") {
        const zbar::zbar_symbol_type_t types[] = {zbar::ZBAR_EAN13, zbar::ZBAR_I25, zbar::ZBAR_CODE39,
                                                  zbar::ZBAR_CODE128};
        for (int i = 0; i < 4; ++i) {
            scanner[i] = zbar::zbar_image_scanner_create();
            zbar::zbar_image_scanner_set_config(scanner[i], zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
            zbar::zbar_image_scanner_set_config(scanner[i], types[i], zbar::ZBAR_CFG_ENABLE, 1);
        }
    }
    ~Zbar() override {
        for (auto* s : scanner) zbar::zbar_image_scanner_destroy(s);
    }
    void prepare(const fixtures::Label&) override {}
    Reading read(const fixtures::Label& label) override {
        using namespace zbar;
        zbar_image_t* img = zbar_image_create();
        zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(img, static_cast<unsigned>(label.page.width), static_cast<unsigned>(label.page.height));
        zbar_image_set_data(img, label.page.pixels.data(), label.page.pixels.size(), nullptr);
        Reading r;
        if (zbar_scan_image(scanner[static_cast<int>(label.spec.type)], img) > 0) {
            const zbar_symbol_t* s = zbar_image_first_symbol(img);
            if (s != nullptr) {
                r.success = true;
                r.text = zbar_symbol_get_data(s);
            }
        }
        zbar_image_destroy(img);
        return r;
    }
};
#endif

struct Tally {
    int labels = 0, right = 0, wrong = 0;
    std::vector<double> ms;
    std::vector<bool> read;  // per label, in the order of ms
};

const char* type_name(Linear t) {
    const char* names[] = {"EAN-13", "ITF", "Code 39", "Code 128"};
    return names[static_cast<int>(t)];
}

// The parts of one strict call on a page, each timed alone (median of
// `runs` calls): the call, the locator as a whole and its stages, and the
// decode loop over the located regions without and with the text checks.
struct StageTimes {
    static constexpr int kCount = 7;
    static constexpr const char* kNames[kCount] = {"strict call",
                                                   "  locating",
                                                   "    edge map",
                                                   "    labelling",
                                                   "    clusters",
                                                   "  region reading",
                                                   "  region reading, text checks"};
    double ms[kCount] = {};
};

StageTimes time_stages(BITMAPINFOHEADER* page, int type, int runs) {
    StageTimes t;
    char codeline[512];
    int direction = 0;
    t.ms[0] = bench::median_ms(runs, [&] {
        STP_DecodeImageExStrict(page, 0, 0, 0, 0, 0, type, sizeof codeline, codeline, nullptr, &direction);
    });
    t.ms[1] = bench::median_ms(runs, [&] { platform::global_free(stripelon::localize_regions(page, type)); });
    stripelon::PageStorage storage;
    common::GreyView grey{};
    if (!stripelon::fill_page_grey_image(page, storage, grey) || grey.height < 3 || grey.width < 3) return t;
    const common::LocatorConfig config =
        common::barcode_locator_config(page->biXPelsPerMeter, page->biYPelsPerMeter, common::barcode_min_segments(type),
                                       common::kMaxLocatorCandidates, grey.height);
    std::vector<std::uint8_t> map(static_cast<std::size_t>(grey.width) * static_cast<std::size_t>(grey.height));
    common::EdgeHistogram histogram;
    t.ms[2] = bench::median_ms(runs, [&] { common::build_edge_map(config, grey, map.data(), histogram); });
    const int threshold = common::otsu_threshold(histogram);
    std::vector<common::EdgeSegment> segments;
    t.ms[3] =
        bench::median_ms(runs, [&] { segments = common::label_edges(map.data(), grey.height, grey.width, threshold); });
    t.ms[4] = bench::median_ms(runs, [&] {
        std::vector<common::EdgeSegment> kept = segments;
        common::filter_segments(kept, config.min_height, config.max_height);
        common::sort_segments(kept);
        std::vector<common::SegmentCluster> clusters = common::cluster_segments(config, kept, grey.width);
        common::select_clusters(clusters, config.min_segments, config.max_candidates);
    });
    BarRegion* located = stripelon::localize_regions(page, type);
    if (located == nullptr) return t;
    std::vector<BarRegion> regions;
    for (int k = 0;; ++k) {
        regions.push_back(located[k]);
        if (located[k].width == 0 || located[k].height == 0) break;
    }
    platform::global_free(located);
    std::vector<BarRegion> list(regions.size());
    for (int checked = 0; checked < 2; ++checked) {
        const stripelon::TextChecks checks{checked == 1};
        t.ms[5 + checked] = bench::median_ms(runs, [&] {
            std::copy(regions.begin(), regions.end(), list.begin());
            stripelon::diag::CallDiagnostics diagnostics({page, 0, 0, 0, 0, 0, type, sizeof codeline, codeline});
            stripelon::decode_region_list(page, type, list.data(), codeline, sizeof codeline, diagnostics, &direction,
                                          stripelon::SliceForm::kAsCut, checks);
        });
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int labels = 320, runs = 3;
    std::uint32_t seed = 1;
    bool verbose = false;
    int dump = -1;
    int only = -1;
    bool sharp_only = false;
    bool strict = false;
    int only_dpi = 0;
    bool peers = true;
    bool stages = false;
    double max_angle = 5.0;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "-dump") == 0 && i + 1 < argc) {
            dump = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "-only") == 0 && i + 1 < argc) {
            const std::string name = argv[++i];
            only = name == "ean13" ? 0 : name == "itf" ? 1 : name == "code39" ? 2 : name == "code128" ? 3 : -1;
        } else if (std::strcmp(argv[i], "-strict") == 0) {
            strict = true;
        } else if (std::strcmp(argv[i], "-sharp") == 0) {
            sharp_only = true;
        } else if (std::strcmp(argv[i], "-stages") == 0) {
            stages = true;
        } else if (std::strcmp(argv[i], "-no-peers") == 0) {
            peers = false;
        } else if (std::strcmp(argv[i], "-dpi") == 0 && i + 1 < argc) {
            only_dpi = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "-angle") == 0 && i + 1 < argc) {
            max_angle = std::atof(argv[++i]);
        } else numbers.push_back(std::atoi(argv[i]));
    }
    if (numbers.size() > 0) labels = std::max(1, numbers[0]);
    if (numbers.size() > 1) runs = std::max(1, numbers[1]);
    if (numbers.size() > 2) seed = static_cast<std::uint32_t>(numbers[2]);

    if (dump >= 0) {
        const fixtures::Label label = fixtures::render_label(fixtures::label_spec(seed, dump, max_angle));
        const std::string name = "label_" + std::to_string(dump) + ".pgm";
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (f == nullptr) return 2;
        std::fprintf(f, "P5\n%d %d\n255\n", label.page.width, label.page.height);
        std::fwrite(label.page.pixels.data(), 1, label.page.pixels.size(), f);
        std::fclose(f);
        std::printf("%s: %s \"%s\"\n", name.c_str(), type_name(label.spec.type), label.spec.expected.c_str());
        return 0;
    }
    std::vector<std::unique_ptr<Reader>> readers;
    readers.push_back(std::make_unique<Ours>(false));
    if (strict) readers.push_back(std::make_unique<Ours>(true));
#ifdef SCANTK_BENCH_HAS_ZXING
    if (peers) readers.push_back(std::make_unique<Zxing>());
#endif
#ifdef SCANTK_BENCH_HAS_ZBAR
    if (peers) readers.push_back(std::make_unique<Zbar>());
#endif
    const std::size_t nr = readers.size();
    // Groups: symbology x dpi x kind, and the whole set last.
    std::vector<std::vector<Tally>> groups(17, std::vector<Tally>(nr));
    std::vector<std::vector<double>> stage_ms(StageTimes::kCount);
    for (int i = 0, taken = 0; taken < labels; ++i) {
        const fixtures::LabelSpec spec = fixtures::label_spec(seed, i, max_angle);
        if ((only >= 0 && static_cast<int>(spec.type) != only) ||
            (sharp_only && spec.kind != fixtures::LabelKind::Sharp) || (only_dpi != 0 && spec.dpi != only_dpi))
            continue;
        ++taken;
        const fixtures::Label label = fixtures::render_label(spec);
        const auto& s = label.spec;
        const int g =
            static_cast<int>(s.type) * 4 + (s.dpi == 200 ? 0 : 2) + (s.kind == fixtures::LabelKind::Sharp ? 0 : 1);
        for (std::size_t k = 0; k < nr; ++k) {
            Reader& reader = *readers[k];
            reader.prepare(label);
            Reading r;
            const double ms = bench::median_ms(runs - 1 > 0 ? runs - 1 : 1, [&] { r = reader.read(label); });
            const bool right = r.success && r.text == s.expected;
            const bool wrong = r.success && !right;
            for (Tally* t : {&groups[static_cast<std::size_t>(g)][k], &groups[16][k]}) {
                ++t->labels;
                t->right += right;
                t->wrong += wrong;
                t->ms.push_back(ms);
                t->read.push_back(right);
            }
            if (verbose && !right)
                std::printf(
                    "  label %3d %-8s %ddpi %-8s %5.2f deg %.2f px: %-9s %s \"%s\" (expected "
                    "\"%s\")\n",
                    i, type_name(s.type), s.dpi, s.kind == fixtures::LabelKind::Sharp ? "sharp" : "degraded",
                    s.angle_deg, s.module_px, reader.name, wrong ? "WRONG" : "missed", r.text.c_str(),
                    s.expected.c_str());
        }
        if (stages) {
            const fixtures::DibPtr dib = fixtures::to_dib(label.page, 8);
            const int type = type_code(s.type);
            char codeline[512];
            int direction = 0;
            if (STP_DecodeImageExStrict(dib.get(), 0, 0, 0, 0, 0, type, sizeof codeline, codeline, nullptr,
                                        &direction) == STP_OK &&
                s.expected == codeline) {
                const StageTimes t = time_stages(dib.get(), type, runs);
                for (int k = 0; k < StageTimes::kCount; ++k) stage_ms[static_cast<std::size_t>(k)].push_back(t.ms[k]);
            }
        }
    }

    std::printf("%-26s %6s", "group", "labels");
    for (const auto& r : readers) std::printf(" | %-10s %5s %5s %7s", r->name, "right", "wrong", "ms");
    std::printf("\n");
    for (int g = 0; g < 17; ++g) {
        const auto& row = groups[static_cast<std::size_t>(g)];
        if (row[0].labels == 0) continue;
        char name[64];
        if (g == 16) std::snprintf(name, sizeof name, "all");
        else
            std::snprintf(name, sizeof name, "%s %ddpi %s", type_name(static_cast<Linear>(g / 4)),
                          (g % 4) < 2 ? 200 : 300, g % 2 == 0 ? "sharp" : "degraded");
        std::printf("%-26s %6d", name, row[0].labels);
        for (std::size_t k = 0; k < nr; ++k)
            std::printf(" | %-10s %5d %5d %7.2f", "", row[k].right, row[k].wrong, bench::median(row[k].ms));
        std::printf("\n");
    }
    const auto& all = groups[16];
    const double ours_ms = bench::median(all[0].ms);
    std::printf("\nStripelon: %d of %d right (%.1f %%), %d wrong, median %.2f ms per label\n", all[0].right,
                all[0].labels, 100.0 * all[0].right / all[0].labels, all[0].wrong, ours_ms);
    for (std::size_t k = 1; k < nr; ++k) {
        const double ms = bench::median(all[k].ms);
        std::printf(
            "%s: %d right (%.1f %%), %d wrong, median %.2f ms per label; time ratio Stripelon / %s "
            "= %.2f\n",
            readers[k]->name, all[k].right, 100.0 * all[k].right / all[k].labels, all[k].wrong, ms, readers[k]->name,
            ours_ms / ms);
    }
    if (strict) {
        // The second chance runs only where the strict call reads nothing:
        // on the labels the strict call reads, both times must agree.
        std::vector<double> ours, theirs;
        for (std::size_t i = 0; i < all[1].ms.size(); ++i) {
            if (!all[1].read[i]) continue;
            ours.push_back(all[0].ms[i]);
            theirs.push_back(all[1].ms[i]);
        }
        if (!ours.empty())
            std::printf("labels the strict call reads: %zu, median %.3f ms (Stripelon) and %.3f ms (strict)\n",
                        ours.size(), bench::median(ours), bench::median(theirs));
    }
    if (stages && !stage_ms[0].empty()) {
        std::printf("\nwhere the strict call's time goes, median ms over the %zu labels it reads:\n",
                    stage_ms[0].size());
        for (int k = 0; k < StageTimes::kCount; ++k)
            std::printf("  %-32s %7.4f\n", StageTimes::kNames[k], bench::median(stage_ms[static_cast<std::size_t>(k)]));
    }
    return all[0].wrong == 0 ? 0 : 1;
}
