// Codeword classification on scan lines of rendered symbols: a libzint
// symbol printed with a 0.33 mm module (2.6 pixels at 200 dpi, 3.9 at
// 300 dpi, so element edges fall between pixels; one case 0.25 mm), blurred, noised, with
// reduced contrast or a JPEG round trip, then binarised with a threshold
// halfway between the line's darkest and lightest pixel. Each codeword is
// measured from the element edge nearest its expected column, quantised
// threshold by threshold and looked up; the result must be the codeword
// the encoder wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "codeword_symbol_words.h"
#include "reading/codeword_classification.h"

namespace {

// The symbol as grey pixels: each pixel is the paper grey darkened by the
// fraction of its area that dark modules cover (module width `x` pixels,
// rows 3 modules high, 10 modules of quiet zone).
fixtures::GreyPage render(const fixtures::ModuleMatrix& m, double x, int dpi) {
    const double quiet = 10 * x;
    const double row_h = 3 * x;
    fixtures::GreyPage page;
    page.dpi = dpi;
    page.width = static_cast<int>(std::ceil(m.cols * x + 2 * quiet));
    page.height = static_cast<int>(std::ceil(m.rows * row_h + 2 * quiet));
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 255);
    auto overlap = [](double a0, double a1, double b0, double b1) {
        return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
    };
    for (int py = 0; py < page.height; ++py) {
        const double y0 = py - quiet;
        for (int px = 0; px < page.width; ++px) {
            const double x0 = px - quiet;
            double dark = 0;
            const int r_first = std::max(0, static_cast<int>(std::floor(y0 / row_h)));
            const int c_first = std::max(0, static_cast<int>(std::floor(x0 / x)));
            for (int r = r_first; r < m.rows && r * row_h < y0 + 1; ++r) {
                const double fy = overlap(y0, y0 + 1, r * row_h, (r + 1) * row_h);
                for (int c = c_first; c < m.cols && c * x < x0 + 1; ++c)
                    if (m.at(r, c)) dark += fy * overlap(x0, x0 + 1, c * x, (c + 1) * x);
            }
            page.at(px, py) = static_cast<std::uint8_t>(std::lround(255.0 * (1.0 - dark)));
        }
    }
    return page;
}

// Binarised scan line through the middle of symbol row r.
std::vector<std::uint8_t> scan_line(const fixtures::GreyPage& page, int r, double x) {
    const int y = static_cast<int>(10 * x + (r + 0.5) * 3 * x);
    int lo = 255, hi = 0;
    for (int px = 0; px < page.width; ++px) {
        lo = std::min<int>(lo, page.at(px, y));
        hi = std::max<int>(hi, page.at(px, y));
    }
    const int threshold = (lo + hi) / 2;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(page.width));
    for (int px = 0; px < page.width; ++px) line[px] = page.at(px, y) > threshold ? 1 : 0;
    return line;
}

// Reads the codeword expected near column `col` (from 1): start on the bar
// at or after it (or the bar it lies in), then try the thresholds in order.
lattix::CodewordMatch read_at(const std::vector<std::uint8_t>& line, int col, double x, int cluster, double floor) {
    const int length = static_cast<int>(line.size());
    auto dark = [&](int c) { return c >= 1 && c <= length && line[c - 1] == 0; };
    int s = col;
    if (dark(s)) {
        while (dark(s - 1)) --s;
    } else {
        while (s <= length && !dark(s)) ++s;
    }
    const lattix::ElementWidths widths = lattix::measure_runs(line, s, length, lattix::kDarkPixel);
    const double w = lattix::measured_module_width(widths);
    lattix::CodewordMatch match;
    if (!(w > 0.8 * x && w < 1.2 * x)) return match;
    const lattix::ThresholdList list = lattix::threshold_list(widths, w, floor, 0.95);
    for (int i = 0; i < list.count; ++i) {
        const lattix::ModuleCounts m =
            lattix::quantise_modules(widths, w, list.values[i], list.narrow_odd, list.narrow_even);
        int sum = 0;
        for (int v : m) sum += v;
        if (sum != 17) continue;
        match = lattix::lookup_codeword(m);
        if (match.value >= 0 && match.cluster == cluster) return match;
    }
    return lattix::CodewordMatch{};
}

struct Condition {
    const char* name;
    int dpi;
    fixtures::Degradation how;
    double min_read;          // share of codewords read correctly
    double module_mm = 0.33;  // printed module width
};

TEST(CodewordScanLine, RenderedSymbolsAt200And300Dpi) {
    const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({fixtures::licence_data(180, 3), 3, 6});
    const codeword_test::SymbolWords truth = codeword_test::read_symbol_words(symbol);
    ASSERT_EQ(truth.error, "");

    // clang-format off
    const Condition conditions[] = {
        {"300 dpi clean", 300, {}, 0.99},
        {"300 dpi blur and noise", 300, {.seed = 5, .noise_sigma = 8, .blur_sigma = 1.0}, 0.97},
        {"300 dpi low contrast, jpeg", 300, {.seed = 6, .noise_sigma = 4, .blur_sigma = 0.7, .contrast = 0.6, .jpeg_quality = 70}, 0.95},
        {"200 dpi clean", 200, {}, 0.97},
        {"200 dpi blur and noise", 200, {.seed = 7, .noise_sigma = 6, .blur_sigma = 0.6}, 0.90},
        {"200 dpi uneven light, jpeg", 200, {.seed = 8, .noise_sigma = 3, .blur_sigma = 0.5, .uneven_light = 0.3, .jpeg_quality = 80}, 0.85},
        {"200 dpi heavy blur", 200, {.seed = 9, .noise_sigma = 10, .blur_sigma = 1.1, .contrast = 0.7}, 0.9},
        {"300 dpi heavy blur", 300, {.seed = 10, .noise_sigma = 12, .blur_sigma = 1.6, .contrast = 0.7, .jpeg_quality = 60}, 0.9},
        {"200 dpi, 0.25 mm module", 200, {.seed = 11, .noise_sigma = 6, .blur_sigma = 0.8}, 0.9, 0.25},
    };
    // clang-format on
    for (const Condition& cond : conditions) {
        const double x = cond.module_mm / 25.4 * cond.dpi;
        fixtures::GreyPage page = render(symbol, x, cond.dpi);
        fixtures::degrade(page, cond.how);
        int read = 0, wrong = 0, total = 0;
        for (int r = 0; r < truth.rows; ++r) {
            const std::vector<std::uint8_t> line = scan_line(page, r, x);
            const int left = static_cast<int>(std::find(line.begin(), line.end(), 0) - line.begin()) + 1;
            for (int k = 0; k < truth.columns; ++k) {
                // Start pattern and left indicator come first: data column k
                // begins 17 * (k + 2) modules after the symbol's left edge.
                const int col = left + static_cast<int>(std::lround(17 * (k + 2) * x));
                const lattix::CodewordMatch m = read_at(line, col, x, 3 * (r % 3), 0.05);
                ++total;
                if (m.value == truth.cw[static_cast<std::size_t>(r * truth.columns + k)]) {
                    ++read;
                } else if (m.value >= 0) {
                    ++wrong;
                }
            }
        }
        std::printf("%-28s %4.1f px/module: %d of %d read, %d wrong\n", cond.name, x, read, total, wrong);
        EXPECT_GE(read, cond.min_read * total) << cond.name;
        EXPECT_LE(wrong, total / 50) << cond.name;
    }
}

}  // namespace
