// Three ways to write the locator's edge-map row kernels, timed on the same
// pages in the same run, so that one of them can be the way every row
// kernel is written:
//
//   sse2, avx2, avx512
//               the library's kernels (raw SSE2 intrinsics, AVX2
//               intrinsics, and the same AVX2 steps compiled for AVX-512
//               BW/VL, where the processor has them), thinning and
//               counting in one pass as the edge map runs them;
//   universal   the same steps with OpenCV's universal intrinsics
//               (cv::v_uint8x16 and kin), as the binarizer writes its rows;
//   restrict    plain loops over __restrict pointers, one loop per
//               response, left to the compiler's vectoriser, for the
//               baseline target and (restrict_avx2, restrict_avx512) for
//               AVX2 and AVX-512, as the libraries' row loops run.
//
// Every form is checked against the scalar reference on each page before it
// is timed; a form that differs stops the program. The counters give the
// microseconds of one sweep over the page (response, thinning and counting
// of every interior row) and "over_sse2", the time relative to the
// library's SSE2 kernels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <opencv2/core/hal/intrin.hpp>

#include "common/grey_conversion.h"
#include "common/locator/edge_rows.h"
#include "platform/row_kernel.h"
#include "support/fixtures.h"

namespace {

namespace rows = common::edge_rows;
using rows::LevelTally;
using rows::Response;

// ---- plain loops over __restrict pointers ----------------------------------
#define PLAIN_KERNEL
namespace plain {
#include "edge_rows_plain.inc"
}  // namespace plain
#undef PLAIN_KERNEL

// The same loops compiled for AVX2, run only where the processor has it
// (as platform::run_row_loop runs the libraries' row loops).
#if defined(SCANTK_SIMD_X86)
#define SCANTK_BENCH_AVX2 true
#define PLAIN_KERNEL SCANTK_TARGET_AVX2
namespace plain_avx2 {
#include "edge_rows_plain.inc"
}  // namespace plain_avx2
#undef PLAIN_KERNEL
#define PLAIN_KERNEL SCANTK_TARGET_AVX512
namespace plain_avx512 {
#include "edge_rows_plain.inc"
}  // namespace plain_avx512
#undef PLAIN_KERNEL
#else
#define SCANTK_BENCH_AVX2 false
#endif

// ---- OpenCV universal intrinsics --------------------------------------------
namespace universal {

#if CV_SIMD128
using cv::v_int16x8;
using cv::v_uint16x8;
using cv::v_uint8x16;

void column_sums(const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above, std::int32_t cols,
                 std::int16_t* sums) {
    std::int32_t x = 0;
    for (; x + 16 <= cols; x += 16) {
        v_uint16x8 b0, b1, r0, r1, a0, a1;
        cv::v_expand(cv::v_load(below + x), b0, b1);
        cv::v_expand(cv::v_load(row + x), r0, r1);
        cv::v_expand(cv::v_load(above + x), a0, a1);
        cv::v_store(sums + x, cv::v_reinterpret_as_s16(b0 + a0 + cv::v_shl<1>(r0)));
        cv::v_store(sums + x + 8, cv::v_reinterpret_as_s16(b1 + a1 + cv::v_shl<1>(r1)));
    }
    for (; x < cols; ++x) sums[x] = static_cast<std::int16_t>(below[x] + 2 * row[x] + above[x]);
}

inline v_uint8x16 edge_block(Response response, const std::int16_t* sums, const std::uint8_t* row, std::int32_t x,
                             v_uint8x16 top) {
    if (response == Response::kFallingStep) return top - (cv::v_load(row + x) - cv::v_load(row + x + 1));
    const v_int16x8 low = cv::v_load(sums + x + 1) - cv::v_load(sums + x - 1);
    const v_int16x8 high = cv::v_load(sums + x + 9) - cv::v_load(sums + x + 7);
    if (response == Response::kBothSignsKernel)
        return cv::v_setall_u8(255) - cv::v_pack(cv::v_shr<2>(cv::v_abs(low)), cv::v_shr<2>(cv::v_abs(high)));
    const v_int16x8 zero = cv::v_setzero_s16(), two = cv::v_setall_s16(2);
    const v_int16x8 fall_low = cv::v_shr<2>(cv::v_max(zero - low, zero) + two);
    const v_int16x8 fall_high = cv::v_shr<2>(cv::v_max(zero - high, zero) + two);
    return top - cv::v_pack_u(fall_low, fall_high);
}

void edge_values(Response response, const std::uint8_t* below, const std::uint8_t* row, const std::uint8_t* above,
                 std::int32_t cols, std::uint8_t top, std::int16_t* room, std::uint8_t* values) {
    const std::int32_t end = cols - 1;
    if (end - 1 < 16) return rows::scalar::edge_values(response, below, row, above, cols, top, values);
    if (response != Response::kFallingStep) {
        const std::int32_t whole = cols / 16 * 16;
        column_sums(below, row, above, whole, room);
        if (whole < cols) column_sums(below + cols - 16, row + cols - 16, above + cols - 16, 16, room + cols - 16);
    }
    const v_uint8x16 t = cv::v_setall_u8(top);
    std::int32_t x = 1;
    for (; x + 16 <= end; x += 16) cv::v_store(values + x, edge_block(response, room, row, x, t));
    if (x < end) cv::v_store(values + end - 16, edge_block(response, room, row, end - 16, t));
}

inline v_uint8x16 thin_block(const std::uint8_t* values, std::int32_t x, v_uint8x16 top) {
    const v_uint8x16 value = cv::v_load(values + x);
    const v_uint8x16 stronger = cv::v_min(cv::v_load(values + x - 1), cv::v_load(values + x + 1));
    return cv::v_select(stronger < value, top, value);
}

void thin(const std::uint8_t* values, std::int32_t cols, std::uint8_t top, std::uint8_t* out) {
    const std::int32_t end = cols - 1;
    if (end - 1 < 16) return rows::scalar::thin(values, cols, top, out);
    const v_uint8x16 t = cv::v_setall_u8(top);
    std::int32_t x = 1;
    for (; x + 16 <= end; x += 16) cv::v_store(out + x, thin_block(values, x, t));
    if (x < end) cv::v_store(out + end - 16, thin_block(values, end - 16, t));
}

void count_levels(const std::uint8_t* row, std::int32_t cols, std::uint8_t top, LevelTally& tally) {
    const v_uint8x16 base = cv::v_setall_u8(static_cast<std::uint8_t>(top - 7));
    const v_uint8x16 seven = cv::v_setall_u8(7);
    std::int32_t x = 0;
    while (x + 16 <= cols) {
        const std::int32_t blocks = std::min<std::int32_t>(255, (cols - x) / 16);
        v_uint8x16 counters[7];
        for (auto& c : counters) c = cv::v_setzero_u8();
        std::uint16_t others[255];
        for (std::int32_t b = 0; b < blocks; ++b) {
            const v_uint8x16 offset = cv::v_sub_wrap(cv::v_load(row + x + 16 * b), base);
            for (int k = 0; k < 7; ++k)
                counters[k] = cv::v_sub_wrap(
                    counters[k], cv::v_reinterpret_as_u8(offset == cv::v_setall_u8(static_cast<std::uint8_t>(k))));
            others[b] = static_cast<std::uint16_t>(cv::v_signmask(offset > seven));
        }
        for (int k = 0; k < 7; ++k)
            tally.lanes[0][static_cast<std::uint8_t>(top - 7 + k)] += cv::v_reduce_sum(counters[k]);
        for (std::int32_t b = 0; b < blocks; ++b)
            for (int m = others[b]; m != 0; m &= m - 1) {
                const int i = __builtin_ctz(static_cast<unsigned>(m));
                ++tally.lanes[static_cast<std::size_t>(i & 3)][row[x + 16 * b + i]];
            }
        x += 16 * blocks;
    }
    for (; x < cols; ++x)
        if (row[x] != top) ++tally.lanes[static_cast<std::size_t>(x & 3)][row[x]];
}
#endif

}  // namespace universal

enum class Form { Scalar, Sse2, Avx2, Avx512, Universal, Restrict, RestrictAvx2, RestrictAvx512 };

// Which kernels a sweep runs: all three in turn on each row, or one alone
// (thinning and counting then read rows that the sweep before left).
enum class Part { All, Response, Thinning, Counting };

// One sweep over the interior rows with a form; the thinned map goes to
// `map`, the counts to `tally`.
void sweep(Form form, Part part, const common::GreyImage& image, Response response, std::uint8_t top,
           std::vector<std::uint8_t>& values_map, std::vector<std::uint8_t>& map, LevelTally& tally) {
    const auto width = static_cast<std::size_t>(image.width);
    std::vector<std::int16_t> room(width);
    const bool edge = part == Part::All || part == Part::Response;
    const bool thin = part == Part::All || part == Part::Thinning;
    const bool count = part == Part::All || part == Part::Counting;
    for (int y = 1; y < image.height - 1; ++y) {
        const std::uint8_t* row = image.pixels + static_cast<std::size_t>(y) * width;
        std::uint8_t* values = values_map.data() + static_cast<std::size_t>(y) * width;
        std::uint8_t* out = map.data() + static_cast<std::size_t>(y) * width;
        const std::uint8_t* below = row - width;
        const std::uint8_t* above = row + width;
        const int cols = image.width;
        switch (form) {
            case Form::Scalar:
                if (edge) rows::scalar::edge_values(response, below, row, above, cols, top, values);
                if (thin) rows::scalar::thin(values, cols, top, out);
                if (count) rows::scalar::count_levels(out, cols, top, tally);
                break;
            case Form::Sse2:
            case Form::Avx2:
            case Form::Avx512: {
                const rows::Kernels& k = rows::kernels(form == Form::Sse2   ? rows::Form::kSse2
                                                       : form == Form::Avx2 ? rows::Form::kAvx2
                                                                            : rows::Form::kAvx512);
                if (edge) k.edge_values(response, below, row, above, cols, top, room.data(), values);
                if (thin && count) {
                    k.thin_and_count(values, cols, top, out, tally);
                } else {
                    if (thin) k.thin(values, cols, top, out);
                    if (count) k.count_levels(out, cols, top, tally);
                }
                break;
            }
            case Form::Universal:
#if CV_SIMD128
                if (edge) universal::edge_values(response, below, row, above, cols, top, room.data(), values);
                if (thin) universal::thin(values, cols, top, out);
                if (count) universal::count_levels(out, cols, top, tally);
#endif
                break;
            case Form::Restrict:
                if (edge) plain::edge_values(response, below, row, above, cols, top, values);
                if (thin) plain::thin(values, cols, top, out);
                if (count) plain::count_levels(out, cols, top, tally);
                break;
            case Form::RestrictAvx2:
#if defined(SCANTK_SIMD_X86)
                if (edge) plain_avx2::edge_values(response, below, row, above, cols, top, values);
                if (thin) plain_avx2::thin(values, cols, top, out);
                if (count) plain_avx2::count_levels(out, cols, top, tally);
#endif
                break;
            case Form::RestrictAvx512:
#if defined(SCANTK_SIMD_X86)
                if (edge) plain_avx512::edge_values(response, below, row, above, cols, top, values);
                if (thin) plain_avx512::thin(values, cols, top, out);
                if (count) plain_avx512::count_levels(out, cols, top, tally);
#endif
                break;
        }
    }
}

std::vector<std::uint64_t> totals(const LevelTally& tally) {
    std::vector<std::uint64_t> t(256);
    for (int v = 0; v < 256; ++v) t[static_cast<std::size_t>(v)] = tally.total(v);
    return t;
}

// Stops the program when a form's map or counts differ from the scalar
// reference on this page.
void check_form(Form form, const char* name, const common::GreyImage& image, Response response, std::uint8_t top) {
    const std::size_t pixels = static_cast<std::size_t>(image.height) * image.width;
    std::vector<std::uint8_t> want(pixels, top), got(pixels, top), want_values(pixels, top), got_values(pixels, top);
    LevelTally want_tally, got_tally;
    sweep(Form::Scalar, Part::All, image, response, top, want_values, want, want_tally);
    sweep(form, Part::All, image, response, top, got_values, got, got_tally);
    if (want_values != got_values || want != got || totals(want_tally) != totals(got_tally)) {
        std::fprintf(stderr, "the %s kernels differ from the scalar reference\n", name);
        std::exit(1);
    }
}

enum class Content { Pdf417, Barcode };

common::GreyImagePtr make_page(fixtures::PageSize size, Content content) {
    auto page = fixtures::blank_page(size, 300);
    const auto symbol = content == Content::Pdf417
                            ? fixtures::encode_pdf417({fixtures::licence_data(400, 3), 3, 10})
                            : fixtures::encode_linear(fixtures::Linear::Code128, "SCANTK-000123");
    fixtures::draw_symbol(page, symbol, {.module_px = 3, .centre_y_mm = -1.0});
    fixtures::degrade(page, {.seed = 2, .noise_sigma = 4, .blur_sigma = 0.6});
    const fixtures::DibPtr dib = fixtures::to_dib(page, 8);
    return common::GreyImagePtr(common::new_grey_image_of(dib.get(), common::kPageValues));
}

double seconds(Form form, Part part, const common::GreyImage& image, Response response, std::uint8_t top,
               std::vector<std::uint8_t>& values, std::vector<std::uint8_t>& map) {
    LevelTally tally;
    const auto start = std::chrono::steady_clock::now();
    sweep(form, part, image, response, top, values, map, tally);
    benchmark::DoNotOptimize(tally);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void kernels(benchmark::State& state, fixtures::PageSize size, Content content, Response response, Part part) {
    const auto image = make_page(size, content);
    const std::uint8_t top = 255;
    check_form(Form::Sse2, "SSE2", *image, response, top);
    const bool avx2_intrinsics = rows::form_available(rows::Form::kAvx2);
    if (avx2_intrinsics) check_form(Form::Avx2, "AVX2", *image, response, top);
    const bool avx512_intrinsics = rows::form_available(rows::Form::kAvx512);
    if (avx512_intrinsics) check_form(Form::Avx512, "AVX-512", *image, response, top);
#if CV_SIMD128
    check_form(Form::Universal, "universal-intrinsic", *image, response, top);
#endif
    check_form(Form::Restrict, "plain __restrict", *image, response, top);
    const bool avx2 = SCANTK_BENCH_AVX2 && platform::processor_runs(platform::SimdForm::kAvx2);
    if (avx2) check_form(Form::RestrictAvx2, "plain __restrict AVX2", *image, response, top);
    const bool avx512 = SCANTK_BENCH_AVX2 && platform::processor_runs(platform::SimdForm::kAvx512);
    if (avx512) check_form(Form::RestrictAvx512, "plain __restrict AVX-512", *image, response, top);
    const std::size_t pixels = static_cast<std::size_t>(image->height) * image->width;
    std::vector<std::uint8_t> values(pixels, top), map(pixels, top);
    // The rows that thinning and counting alone read.
    LevelTally unused;
    sweep(Form::Scalar, Part::All, *image, response, top, values, map, unused);
    double sse2 = 0, avx2_time = 0, avx512_time = 0, universal = 0, plain = 0, plain_avx2 = 0, plain_avx512 = 0,
           scalar = 0;
    for (auto _ : state) {
        sse2 += seconds(Form::Sse2, part, *image, response, top, values, map);
        if (avx2_intrinsics) avx2_time += seconds(Form::Avx2, part, *image, response, top, values, map);
        if (avx512_intrinsics) avx512_time += seconds(Form::Avx512, part, *image, response, top, values, map);
        universal += seconds(Form::Universal, part, *image, response, top, values, map);
        plain += seconds(Form::Restrict, part, *image, response, top, values, map);
        if (avx2) plain_avx2 += seconds(Form::RestrictAvx2, part, *image, response, top, values, map);
        if (avx512) plain_avx512 += seconds(Form::RestrictAvx512, part, *image, response, top, values, map);
        scalar += seconds(Form::Scalar, part, *image, response, top, values, map);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sse2_us"] = sse2 / n * 1e6;
    if (avx2_intrinsics) {
        state.counters["avx2_us"] = avx2_time / n * 1e6;
        state.counters["avx2_over_sse2"] = avx2_time / sse2;
    }
    if (avx512_intrinsics) {
        state.counters["avx512_us"] = avx512_time / n * 1e6;
        state.counters["avx512_over_sse2"] = avx512_time / sse2;
    }
    state.counters["universal_us"] = universal / n * 1e6;
    state.counters["restrict_us"] = plain / n * 1e6;
    state.counters["scalar_us"] = scalar / n * 1e6;
    if (avx2) state.counters["restrict_avx2_over_sse2"] = plain_avx2 / sse2;
    if (avx512) state.counters["restrict_avx512_over_sse2"] = plain_avx512 / sse2;
    state.counters["universal_over_sse2"] = universal / sse2;
    state.counters["restrict_over_sse2"] = plain / sse2;
    state.counters["scalar_over_sse2"] = scalar / sse2;
}

}  // namespace

BENCHMARK_CAPTURE(kernels, label_falling_all, fixtures::PageSize::Label, Content::Barcode, Response::kFallingKernel,
                  Part::All)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels, card_both_signs_all, fixtures::PageSize::Card, Content::Pdf417, Response::kBothSignsKernel,
                  Part::All)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels, label_step_all, fixtures::PageSize::Label, Content::Barcode, Response::kFallingStep,
                  Part::All)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels, card_both_signs_response, fixtures::PageSize::Card, Content::Pdf417,
                  Response::kBothSignsKernel, Part::Response)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels, label_falling_response, fixtures::PageSize::Label, Content::Barcode,
                  Response::kFallingKernel, Part::Response)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels, card_thinning, fixtures::PageSize::Card, Content::Pdf417, Response::kBothSignsKernel,
                  Part::Thinning)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(kernels, card_counting, fixtures::PageSize::Card, Content::Pdf417, Response::kBothSignsKernel,
                  Part::Counting)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
