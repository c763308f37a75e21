// Speed of document preparation and of one reading on card pairs at the
// depths and resolutions the scanner delivers: 300 dpi at 8, 4 and 24 bits
// per pixel and 200 dpi at 8 bits (text "AB123456" perforated), with the
// reference straightener and the reference OCR engine.
//
// For each pair it prints the median time of SV_CreateDocProcInstance, of
// one reading by each method (SV_CreateDocReadInstanceEx + close) and of
// SV_IsAuthenticRgn, and, measured in the same run, of two baselines: the
// straightener alone on the 8-bit grey form of both sides (what document
// preparation cannot avoid) and a plain copy of both scans (the floor).
// Ratios are given against both.
// Targets: SV_CreateDocProcInstance under 30 ms, one reading under 10 ms.
//
//   bench_sievra_bench [runs] [dpi/depth]    (default 21 runs, every pair;
//                                             e.g. "300/4" measures one pair)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/dib.h"
#include "core/library_state.h"
#include "harness/bench_timing.h"
#include "platform/modules.h"
#include "sievra.h"
#include "support/perforated_document.h"

namespace {

struct Row {
    std::string name;
    double ms;
    double target_ms;  // 0: none
};

struct Setting {
    int dpi;
    int depth;
};

// Measures and prints one card pair; false when the pair is not read.
bool measure(const Setting& setting, void* engine, int runs) {
    fixtures::PerforatedCardSpec spec;
    spec.dpi = setting.dpi;
    spec.lines = {"AB123456"};
    spec.seed = 7;
    fixtures::PerforatedCard card = fixtures::make_perforated_card(spec);
    fixtures::DibPtr front = fixtures::to_dib(card.front.page, setting.depth);
    fixtures::DibPtr back = fixtures::to_dib(card.back.page, setting.depth);
    // The straightener baseline always works on 8-bit grey rows.
    fixtures::DibPtr front8 = fixtures::to_dib(card.front.page, 8);
    fixtures::DibPtr back8 = fixtures::to_dib(card.back.page, 8);

    int rc = 0;
    DocProcInstance* proc = SV_CreateDocProcInstance(front.get(), back.get(), &rc);
    if (proc == nullptr || rc != 0) {
        std::fprintf(stderr, "%d dpi %d-bit: document preparation failed: %d\n", setting.dpi, setting.depth, rc);
        SV_CloseDocProcInstance(proc);
        return false;
    }
    // Check once that every method reads and accepts the card.
    for (int method = 0; method < 3; ++method) {
        DocReadInstance* read = SV_CreateDocReadInstanceEx(proc, engine, nullptr, card.region_mm, method, &rc);
        unsigned char authentic = 0;
        if (read == nullptr || SV_IsAuthenticText(read, &authentic) != 0 || !authentic ||
            std::strcmp(SV_GetTextFront(read), "AB123456") != 0) {
            std::fprintf(stderr, "%d dpi %d-bit: method %d did not read the card (rc %d)\n", setting.dpi, setting.depth,
                         method, rc);
            SV_CloseDocReadInstance(read);
            SV_CloseDocProcInstance(proc);
            return false;
        }
        SV_CloseDocReadInstance(read);
    }

    std::vector<Row> rows;
    rows.push_back({"SV_CreateDocProcInstance",
                    bench::median_ms(runs,
                                     [&] {
                                         int code = 0;
                                         SV_CloseDocProcInstance(
                                             SV_CreateDocProcInstance(front.get(), back.get(), &code));
                                     }),
                    30});
    const char* names[3] = {"reading, method 0 (glyph grid)", "reading, method 1 (correlation)",
                            "reading, method 2 (front/back)"};
    for (int method = 0; method < 3; ++method) {
        rows.push_back({names[method],
                        bench::median_ms(runs,
                                         [&] {
                                             int code = 0;
                                             SV_CloseDocReadInstance(SV_CreateDocReadInstanceEx(
                                                 proc, engine, nullptr, card.region_mm, method, &code));
                                         }),
                        10});
    }
    rows.push_back({"SV_IsAuthenticRgn on the field",
                    bench::median_ms(runs,
                                     [&] {
                                         unsigned char verdict = 0;
                                         SV_IsAuthenticRgn(proc, card.region_mm, &verdict);
                                     }),
                    0});

    const sievra::Straightener& s = sievra::library().straightener;
    const int resolution_code = setting.dpi == 200 ? 1 : 11;
    const double straighten_ms = bench::median_ms(runs, [&] {
        for (const BITMAPINFOHEADER* side : {front8.get(), back8.get()}) {
            SkewParams params{};
            params.tag[0] = '2';
            params.tag[1] = 'F';
            params.x_resolution_code = params.y_resolution_code = resolution_code;
            params.bit_count = 8;
            std::uint8_t* rows_out = s.straighten(common::pixel_rows(side), side->biWidth, side->biHeight, 0, &params);
            s.release(rows_out);
        }
    });
    const std::size_t bytes = *common::dib_block_bytes(setting.depth, front->biWidth, front->biHeight);
    std::vector<std::uint8_t> copy_f(bytes), copy_b(bytes);
    const double copy_ms = bench::median_ms(runs, [&] {
        std::memcpy(copy_f.data(), front.get(), bytes);
        std::memcpy(copy_b.data(), back.get(), bytes);
    });

    std::printf("%d dpi card pair (%d x %d, %d-bit), %d runs each\n", setting.dpi, front->biWidth, front->biHeight,
                setting.depth, runs);
    std::printf("  %-34s %10s %8s %14s %10s\n", "operation", "median ms", "target", "/ straighten", "/ copy");
    for (const Row& r : rows) {
        std::printf("  %-34s %10.3f ", r.name.c_str(), r.ms);
        if (r.target_ms > 0) std::printf("%6.0f %s", r.target_ms, r.ms < r.target_ms ? "ok" : "!!");
        else std::printf("%9s", "-");
        std::printf(" %14.3f %10.1f\n", r.ms / straighten_ms, r.ms / copy_ms);
    }
    std::printf("  %-34s %10.3f %9s %14.3f %10.1f\n", "baseline: straightener, both sides", straighten_ms, "-", 1.0,
                straighten_ms / copy_ms);
    std::printf("  %-34s %10.3f %9s %14.3f %10.1f\n", "baseline: copy of both scans", copy_ms, "-",
                copy_ms / straighten_ms, 1.0);
    SV_CloseDocProcInstance(proc);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    if (!sievra::library().loaded) {
        std::fprintf(stderr, "the straightener (libskewfix.so) was not found\n");
        return 1;
    }
    void* engine = platform::load_module(SIEVRA_REFERENCE_ENGINE);
    if (engine == nullptr) {
        std::fprintf(stderr, "cannot load %s\n", SIEVRA_REFERENCE_ENGINE);
        return 1;
    }
    const Setting settings[] = {{300, 8}, {300, 4}, {300, 24}, {200, 8}};
    const char* only = argc > 2 ? argv[2] : nullptr;
    bool all_read = true;
    bool first = true;
    for (const Setting& setting : settings) {
        const std::string name = std::to_string(setting.dpi) + "/" + std::to_string(setting.depth);
        if (only != nullptr && name != only) continue;
        if (!first) std::printf("\n");
        first = false;
        all_read = measure(setting, engine, runs) && all_read;
    }
    if (first) {
        std::fprintf(stderr, "no card pair %s (300/8, 300/4, 300/24, 200/8)\n", only);
        all_read = false;
    }
    platform::free_module(engine);
    return all_read ? 0 : 1;
}
