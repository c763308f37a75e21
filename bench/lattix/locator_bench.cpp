// The edge-cluster locator on real page sizes. Each page is timed against a
// baseline measured in the same run: one pass that sums every page pixel
// (the mean grey the PDF417 reader computes anyway), so the printed
// "passes" counter says how many such page sweeps the locator costs. The
// row kernels of the edge map are also timed against their scalar forms.
// Working memory is counted by the benchmark harness's heap accounting: the
// counter "peak_bytes_per_pixel" is the largest amount held during one call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/grey_image.h"
#include "common/locator/edge_rows.h"
#include "common/locator/locator.h"
#include "common/resolution.h"
#include "harness/heap_peak.h"
#include "support/fixtures.h"

namespace {

constexpr std::int32_t k300Dpi = common::kPelsPerMetre300Dpi;
using ImagePtr = common::GreyImagePtr;

ImagePtr to_grey(const fixtures::GreyPage& page) {
    ImagePtr image(common::new_grey_image(256, page.height, page.width));
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            image->pixels[static_cast<std::size_t>(page.height - 1 - y) * page.width + x] = page.at(x, y);
    return image;
}

enum class Content { Pdf417, Barcode, Nothing };

ImagePtr make_page(fixtures::PageSize size, Content content) {
    auto page = fixtures::blank_page(size, 300);
    if (content == Content::Pdf417) {
        const auto symbol = fixtures::encode_pdf417({fixtures::licence_data(400, 3), 3, 10});
        fixtures::draw_symbol(page, symbol,
                              {.module_px = 3, .centre_y_mm = size == fixtures::PageSize::A4 ? 200.0 : -1.0});
    } else if (content == Content::Barcode) {
        const auto symbol = fixtures::encode_linear(fixtures::Linear::Code128, "SCANTK-000123");
        fixtures::draw_symbol(page, symbol,
                              {.module_px = 3, .centre_y_mm = size == fixtures::PageSize::A4 ? 200.0 : -1.0});
    }
    fixtures::degrade(page, {.seed = 2, .noise_sigma = 4, .blur_sigma = 0.6});
    return to_grey(page);
}

double page_sum_seconds(const common::GreyImage& image) {
    const std::size_t pixels = static_cast<std::size_t>(image.height) * image.width;
    const int repeats = 20;
    std::uint64_t checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < pixels; ++i) sum += image.pixels[i];
        benchmark::DoNotOptimize(checksum += sum);
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / repeats;
}

void run(benchmark::State& state, fixtures::PageSize size, Content content, bool barcode_reader) {
    const auto image = make_page(size, content);
    const double baseline = page_sum_seconds(*image);
    common::CandidateRectangle out[common::kMaxLocatorCandidates];
    int found = 0;
    long long peak = 0;
    double spent = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const long long held = bench::peak_heap_bytes([&] {
            if (barcode_reader)
                found = common::locate_barcode_regions(*image, k300Dpi, k300Dpi, 9, out, common::kMaxLocatorCandidates);
            else
                found = common::locate_candidates(common::pdf417_locator_parameters(k300Dpi), *image, out,
                                                  common::kMaxLocatorCandidates);
        });
        peak = std::max(peak, held);
        benchmark::DoNotOptimize(out);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double pixels = static_cast<double>(image->height) * image->width;
    state.counters["found"] = found;
    state.counters["page_sum_us"] = baseline * 1e6;
    state.counters["passes"] = spent / static_cast<double>(state.iterations()) / baseline;
    state.counters["peak_bytes_per_pixel"] = static_cast<double>(peak) / pixels;
}

// One sweep of the edge-map row kernels (response, thinning, counting) over
// the page with the given kernel forms; returns the seconds it took.
template <bool kFast>
double kernel_sweep_seconds(const common::GreyImage& image, common::edge_rows::Response response,
                            std::vector<std::uint8_t>& map) {
    namespace rows = common::edge_rows;
    const std::size_t width = static_cast<std::size_t>(image.width);
    std::vector<std::uint8_t> values(width, 0);
    std::vector<std::int16_t> room(width);
    rows::LevelTally tally;
    const rows::Kernels& fast = rows::fastest_kernels();
    const auto start = std::chrono::steady_clock::now();
    for (int y = 1; y < image.height - 1; ++y) {
        const std::uint8_t* row = image.pixels + static_cast<std::size_t>(y) * width;
        std::uint8_t* out = map.data() + static_cast<std::size_t>(y) * width;
        if constexpr (kFast) {
            fast.edge_values(response, row - width, row, row + width, image.width, 255, room.data(), values.data());
            fast.thin(values.data(), image.width, 255, out);
            fast.count_levels(out, image.width, 255, tally);
        } else {
            rows::scalar::edge_values(response, row - width, row, row + width, image.width, 255, values.data());
            rows::scalar::thin(values.data(), image.width, 255, out);
            rows::scalar::count_levels(out, image.width, 255, tally);
        }
    }
    benchmark::DoNotOptimize(tally);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The vector row kernels against their scalar forms on the same page in the
// same run: "scalar_over_fast" is how many times faster the vector forms
// build the edge map and its counts.
void row_kernels(benchmark::State& state, fixtures::PageSize size, Content content, bool barcode_reader) {
    const auto image = make_page(size, content);
    const auto response =
        barcode_reader ? common::edge_rows::Response::kFallingKernel : common::edge_rows::Response::kBothSignsKernel;
    std::vector<std::uint8_t> map(static_cast<std::size_t>(image->height) * image->width, 255);
    double fast = 0, scalar = 0;
    for (auto _ : state) {
        fast += kernel_sweep_seconds<true>(*image, response, map);
        scalar += kernel_sweep_seconds<false>(*image, response, map);
        benchmark::DoNotOptimize(map.data());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["fast_us"] = fast / n * 1e6;
    state.counters["scalar_us"] = scalar / n * 1e6;
    state.counters["scalar_over_fast"] = scalar / fast;
}

}  // namespace

BENCHMARK_CAPTURE(row_kernels, barcode_label_300dpi, fixtures::PageSize::Label, Content::Barcode, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(row_kernels, pdf417_card_300dpi, fixtures::PageSize::Card, Content::Pdf417, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, pdf417_card_300dpi, fixtures::PageSize::Card, Content::Pdf417, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, pdf417_a4_300dpi, fixtures::PageSize::A4, Content::Pdf417, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, pdf417_blank_card_300dpi, fixtures::PageSize::Card, Content::Nothing, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, barcode_label_300dpi, fixtures::PageSize::Label, Content::Barcode, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, barcode_a4_300dpi, fixtures::PageSize::A4, Content::Barcode, true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
