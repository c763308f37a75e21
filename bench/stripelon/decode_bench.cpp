// Decoding speed of the 1D barcode reader against ZBar and zxing-cpp on the
// same images in the same run.
//
// Images, all 300 dpi with mild scanner degradations:
//   * one 2048 x 256 region per symbology, decoded as the whole page (the
//     largest region the reader takes);
//   * one 100 x 50 mm label per symbology, with automatic localization;
//   * an A4 page with a Code 128 symbol, with automatic localization.
// For each image the median time of the export over repeated runs (and of
// the localization alone for the automatic ones), and,
// when the libraries are installed, the medians of ZBar and zxing-cpp
// (set to the same symbology; zxing-cpp asked for at most one symbol) and
// the ratios ours / theirs. Every reader's text is checked.
// Target: the median over the label images is at most ZBar's and at most
// zxing-cpp's (bench_stripelon_readrate_bench measures the same over a
// seeded set of turned, sharp and degraded labels, with read rates).
//
//   bench_stripelon_decode_bench [runs]    (default 21 runs per image)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "harness/bench_timing.h"
#include "stripelon.h"
#include "support/fixtures.h"

// ZBar's C++ wrappers first: zxing-cpp defines a macro that clashes with them.
#ifdef SCANTK_BENCH_HAS_ZBAR
#include <zbar.h>
#endif
#ifdef SCANTK_BENCH_HAS_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace {

using fixtures::Linear;

struct Symbology {
    Linear type;
    int code;
    const char* name;
    std::string data;
    std::string text;
};

// clang-format off
const Symbology kSymbologies[] = {
    {Linear::Ean13, STP_EAN13, "EAN-13", "400638133393", "4006381333931"},
    {Linear::Itf, STP_ITF, "ITF", "12345678", "12345678"},
    {Linear::Code39, STP_CODE39, "Code 39", "SCAN-42", "SCAN-42"},
    {Linear::Code128, STP_CODE128, "Code 128", "Scan 42 / 2026", "Scan 42 / 2026"},
};
// clang-format on

struct BenchImage {
    std::string name;
    const Symbology* symbology;
    bool automatic;
    fixtures::GreyPage page;  // top-first, for the other readers
    fixtures::DibPtr dib;     // bottom-up 8-bit packed DIB
};

void degrade(fixtures::GreyPage& page, std::uint32_t seed) {
    fixtures::Degradation d;
    d.seed = seed;
    d.noise_sigma = 5;
    d.blur_sigma = 0.7;
    d.rotate_deg = 0.3;
    fixtures::degrade(page, d);
}

BenchImage make_image(const std::string& name, const Symbology& s, fixtures::GreyPage page, double cx_mm, double cy_mm,
                      bool automatic) {
    BenchImage image{name, &s, automatic, std::move(page), nullptr};
    fixtures::Placement where;
    where.module_px = 4;
    where.centre_x_mm = cx_mm;
    where.centre_y_mm = cy_mm;
    where.row_height_px = std::min(image.page.height - 30, 177);  // 15 mm at most
    where.ink = 30;
    fixtures::draw_symbol(image.page, fixtures::encode_linear(s.type, s.data), where);
    degrade(image.page, static_cast<std::uint32_t>(s.code));
    image.dib = fixtures::to_dib(image.page, 8);
    return image;
}

fixtures::GreyPage region_page() {
    fixtures::GreyPage page;
    page.width = 2048;
    page.height = 256;
    page.dpi = 300;
    page.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 250);
    return page;
}

struct Figures {
    double ms = 0;
    bool ok = false;
};

// The localization alone (STP_LocalizeRegionEx), to show how the time of an
// automatic call divides between finding and decoding.
double locate_ms(BenchImage& image, int runs) {
    return bench::median_ms(runs,
                            [&] { STP_FreeRegion(STP_LocalizeRegionEx(image.dib.get(), image.symbology->code)); });
}

Figures run_ours(BenchImage& image, int runs) {
    Figures f;
    char codeline[512];
    int direction = 0;
    int result = 0;
    const int g = image.automatic ? 0 : -1;
    auto body = [&] {
        result = STP_DecodeImage(image.dib.get(), 0, g, g, g, g, image.symbology->code, sizeof codeline, codeline,
                                 &direction);
    };
    body();
    f.ok = result == STP_OK && image.symbology->text == codeline;
    f.ms = bench::median_ms(runs, body);
    return f;
}

#ifdef SCANTK_BENCH_HAS_ZXING
Figures run_zxing(BenchImage& image, int runs) {
    Figures f;
    ZXing::DecodeHints hints;
    const ZXing::BarcodeFormat formats[] = {ZXing::BarcodeFormat::EAN13, ZXing::BarcodeFormat::ITF,
                                            ZXing::BarcodeFormat::Code39, ZXing::BarcodeFormat::Code128};
    hints.setFormats(formats[static_cast<int>(image.symbology->type)]);
    hints.setMaxNumberOfSymbols(1);
    const ZXing::ImageView view(image.page.pixels.data(), image.page.width, image.page.height, ZXing::ImageFormat::Lum);
    std::string text;
    auto body = [&] {
        const ZXing::Result r = ZXing::ReadBarcode(view, hints);
        text.clear();
        if (r.isValid())
            for (wchar_t c : r.text()) text += static_cast<char>(c);  // the texts are ASCII
    };
    body();
    f.ok = text == image.symbology->text;
    f.ms = bench::median_ms(runs, body);
    return f;
}
#endif

#ifdef SCANTK_BENCH_HAS_ZBAR
Figures run_zbar(BenchImage& image, int runs) {
    using namespace zbar;  // the C interface, as the C++ header declares it
    Figures f;
    const zbar_symbol_type_t types[] = {ZBAR_EAN13, ZBAR_I25, ZBAR_CODE39, ZBAR_CODE128};
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, types[static_cast<int>(image.symbology->type)], ZBAR_CFG_ENABLE, 1);
    std::string text;
    auto body = [&] {
        zbar_image_t* img = zbar_image_create();
        zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(img, static_cast<unsigned>(image.page.width), static_cast<unsigned>(image.page.height));
        zbar_image_set_data(img, image.page.pixels.data(), image.page.pixels.size(), nullptr);
        text.clear();
        if (zbar_scan_image(scanner, img) > 0) {
            const zbar_symbol_t* s = zbar_image_first_symbol(img);
            if (s != nullptr) text = zbar_symbol_get_data(s);
        }
        zbar_image_destroy(img);
    };
    body();
    f.ok = text == image.symbology->text;
    f.ms = bench::median_ms(runs, body);
    zbar_image_scanner_destroy(scanner);
    return f;
}
#endif

double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::vector<BenchImage> images;
    for (const Symbology& s : kSymbologies)
        images.push_back(make_image(std::string("region 2048x256 ") + s.name, s, region_page(), 2048 * 12.7 / 300,
                                    256 * 12.7 / 300, false));
    for (const Symbology& s : kSymbologies)
        images.push_back(make_image(std::string("label ") + s.name, s,
                                    fixtures::blank_page(fixtures::PageSize::Label, 300, 245), 50, 30, true));
    images.push_back(make_image("A4 page Code 128", kSymbologies[3],
                                fixtures::blank_page(fixtures::PageSize::A4, 300, 245), 105, 250, true));

    std::printf("%-26s %10s %8s %9s %4s", "image", "pixels", "ms", "locate ms", "ok");
#ifdef SCANTK_BENCH_HAS_ZBAR
    std::printf(" %9s %4s %7s", "zbar ms", "ok", "ratio");
#endif
#ifdef SCANTK_BENCH_HAS_ZXING
    std::printf(" %9s %4s %7s", "zxing ms", "ok", "ratio");
#endif
    std::printf("\n");
    std::vector<double> label_ours, label_zbar, label_zxing;
    for (BenchImage& image : images) {
        const bool label = image.name.rfind("label", 0) == 0;
        const Figures ours = run_ours(image, runs);
        if (image.automatic)
            std::printf("%-26s %4dx%-5d %8.2f %9.2f %4s", image.name.c_str(), image.page.width, image.page.height,
                        ours.ms, locate_ms(image, runs), ours.ok ? "yes" : "NO");
        else
            std::printf("%-26s %4dx%-5d %8.2f %9s %4s", image.name.c_str(), image.page.width, image.page.height,
                        ours.ms, "-", ours.ok ? "yes" : "NO");
        if (label) label_ours.push_back(ours.ms);
#ifdef SCANTK_BENCH_HAS_ZBAR
        const Figures zbar = run_zbar(image, runs);
        std::printf(" %9.2f %4s %7.2f", zbar.ms, zbar.ok ? "yes" : "NO", ours.ms / zbar.ms);
        if (label) label_zbar.push_back(zbar.ms);
#endif
#ifdef SCANTK_BENCH_HAS_ZXING
        const Figures zxing = run_zxing(image, runs);
        std::printf(" %9.2f %4s %7.2f", zxing.ms, zxing.ok ? "yes" : "NO", ours.ms / zxing.ms);
        if (label) label_zxing.push_back(zxing.ms);
#endif
        std::printf("\n");
    }
    const double ours = median_of(label_ours);
    std::printf("median per label image: ours %.2f ms", ours);
#ifdef SCANTK_BENCH_HAS_ZBAR
    std::printf(", ZBar %.2f ms (ratio %.2f, target at most 1.0)", median_of(label_zbar), ours / median_of(label_zbar));
#endif
#ifdef SCANTK_BENCH_HAS_ZXING
    std::printf(", zxing-cpp %.2f ms (ratio %.2f, target at most 1.0)", median_of(label_zxing),
                ours / median_of(label_zxing));
#endif
    std::printf("\n");
    return 0;
}
