// The forms of the level bits timed on the same pages in the same run: the
// rows of a 300 dpi A4 page with a PDF417 symbol and of a label with a
// Code 128 symbol, noisy and blurred, at a level in the page's dark grey
// (as a slice threshold) and at one near the top (as an edge map's
// threshold). Every form is checked against the scalar form on each page
// before it is timed; a form that differs stops the program. The counters
// give the microseconds of one sweep over the page's rows per form and each
// form's time over the SSE2 form's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/level_bits.h"
#include "support/fixtures.h"

namespace {

using common::level_bits::Form;

struct NamedForm {
    Form form;
    const char* name;
};
constexpr NamedForm kForms[] = {
    {Form::kScalar, "scalar"}, {Form::kSse2, "sse2"}, {Form::kAvx2, "avx2"}, {Form::kAvx512, "avx512"}};

fixtures::GreyPage make_page(fixtures::PageSize size, bool pdf417) {
    auto page = fixtures::blank_page(size, 300);
    const auto symbol = pdf417 ? fixtures::encode_pdf417({fixtures::licence_data(400, 3), 3, 10})
                               : fixtures::encode_linear(fixtures::Linear::Code128, "SCANTK-000123");
    fixtures::draw_symbol(page, symbol, {.module_px = 3, .centre_y_mm = -1.0});
    fixtures::degrade(page, {.seed = 2, .noise_sigma = 4, .blur_sigma = 0.6});
    return page;
}

void sweep(common::level_bits::Kernel kernel, const fixtures::GreyPage& page, int level,
           std::vector<std::uint64_t>& bits) {
    const auto words = static_cast<std::size_t>(page.width + 63) / 64;
    for (int y = 0; y < page.height; ++y)
        kernel(page.pixels.data() + static_cast<std::size_t>(y) * page.width, page.width, level,
               bits.data() + static_cast<std::size_t>(y) * words);
}

void forms(benchmark::State& state, fixtures::PageSize size, bool pdf417, int level) {
    const auto page = make_page(size, pdf417);
    const auto words = static_cast<std::size_t>(page.width + 63) / 64 * static_cast<std::size_t>(page.height);
    std::vector<std::uint64_t> want(words), got(words);
    sweep(common::level_bits::kernel(Form::kScalar), page, level, want);
    std::vector<NamedForm> runnable;
    for (const NamedForm& form : kForms) {
        const auto kernel = common::level_bits::kernel(form.form);
        if (kernel == nullptr) continue;
        sweep(kernel, page, level, got);
        if (got != want) {
            std::fprintf(stderr, "the %s form differs from the scalar form\n", form.name);
            std::exit(1);
        }
        runnable.push_back(form);
    }
    std::vector<double> seconds(runnable.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < runnable.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            sweep(common::level_bits::kernel(runnable[i].form), page, level, got);
            benchmark::DoNotOptimize(got.data());
            seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    const double n = static_cast<double>(state.iterations());
    double sse2 = 0;
    for (std::size_t i = 0; i < runnable.size(); ++i)
        if (runnable[i].form == Form::kSse2) sse2 = seconds[i];
    for (std::size_t i = 0; i < runnable.size(); ++i) {
        state.counters[std::string(runnable[i].name) + "_us"] = seconds[i] / n * 1e6;
        if (sse2 > 0) state.counters[std::string(runnable[i].name) + "_over_sse2"] = seconds[i] / sse2;
    }
}

}  // namespace

BENCHMARK_CAPTURE(forms, a4_pdf417_dark_level, fixtures::PageSize::A4, true, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forms, a4_pdf417_edge_level, fixtures::PageSize::A4, true, 240)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(forms, label_code128_dark_level, fixtures::PageSize::Label, false, 100)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
