// Decoding speed and memory of the PDF417 reader on a 300 dpi card back,
// an A4 page with a licence symbol and a card back without any symbol.
//
// For every image: the median time of the export over repeated runs and
// the peak heap it held during one run (in bytes per page pixel). When
// zxing-cpp is available, its PDF417 reader (at most one symbol) runs on
// the same top-first grey images in the same process, run for run
// interleaved with ours, and the ratio ours / theirs is printed. Targets: card back ratio at most 1.0; a card
// without symbol within twice zxing-cpp's card time; peak under 24 bytes
// per page pixel.
//
//   bench_decode_bench [runs]    (default 31 runs per image)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/bench_timing.h"
#include "harness/heap_peak.h"
#include "lattix.h"
#include "support/fixtures.h"

#ifdef SCANTK_BENCH_HAS_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace {

struct BenchImage {
    std::string name;
    fixtures::GreyPage page;  // top-first, for zxing-cpp
    fixtures::DibPtr dib;     // bottom-up 8-bit packed DIB, for the export
    std::string data;         // expected bytes (empty: no symbol)
};

BenchImage licence_image(const std::string& name, fixtures::PageSize size, const std::string& data, int columns,
                         bool with_symbol) {
    BenchImage image;
    image.name = name;
    image.page = fixtures::blank_page(size, 300, 235);
    if (with_symbol) {
        image.data = data;
        const auto symbol = fixtures::encode_pdf417({data, 5, columns});
        fixtures::Placement where;
        where.module_px = 3;
        where.centre_y_mm = size == fixtures::PageSize::A4 ? 60 : 34;
        where.ink = 25;
        fixtures::draw_symbol(image.page, symbol, where);
    }
    fixtures::Degradation d;
    d.seed = 5;
    d.noise_sigma = 4;
    d.blur_sigma = 0.7;
    d.rotate_deg = 0.3;
    fixtures::degrade(image.page, d);
    image.dib = fixtures::to_dib(image.page, 8);
    return image;
}

// Median times of one or two readers on the same image, their runs
// interleaved so that the load of a shared machine falls on both alike.
std::vector<double> interleaved_medians(int runs, const std::vector<std::function<void()>>& bodies) {
    std::vector<std::vector<double>> times(bodies.size());
    for (const auto& body : bodies) body();  // warm-up
    for (int i = 0; i < runs; ++i)
        for (std::size_t k = 0; k < bodies.size(); ++k) times[k].push_back(bench::time_ms(bodies[k]));
    std::vector<double> out;
    for (auto& t : times) out.push_back(bench::median(t));
    return out;
}

struct Figures {
    double ms = 0;
    long long peak = 0;
    bool ok = false;
    std::function<void()> body;
};

Figures ours(BenchImage& image) {
    Figures f;
    auto status = std::make_shared<int>(0);
    auto text = std::make_shared<std::vector<char>>(2700);
    auto length = std::make_shared<short>(0);
    f.body = [&image, status, text, length] {
        short corrected = 0;
        *status = ReadPDF417DriverLicense(image.dib.get(), text->data(), length.get(), &corrected);
    };
    f.peak = bench::peak_heap_bytes(f.body);
    f.ok = image.data.empty()
               ? *status != 0
               : (*status == 0 && std::string(text->data(), static_cast<std::size_t>(*length)) == image.data);
    return f;
}

#ifdef SCANTK_BENCH_HAS_ZXING
Figures zxing(BenchImage& image) {
    Figures f;
    auto hints = std::make_shared<ZXing::DecodeHints>();
    hints->setFormats(ZXing::BarcodeFormat::PDF417);
    hints->setMaxNumberOfSymbols(1);
    auto valid = std::make_shared<bool>(false);
    auto bytes = std::make_shared<std::string>();
    f.body = [&image, hints, valid, bytes] {
        const ZXing::ImageView view(image.page.pixels.data(), image.page.width, image.page.height,
                                    ZXing::ImageFormat::Lum);
        const ZXing::Result r = ZXing::ReadBarcode(view, *hints);
        *valid = r.isValid();
        if (*valid) bytes->assign(r.bytes().begin(), r.bytes().end());
    };
    f.peak = bench::peak_heap_bytes(f.body);
    f.ok = image.data.empty() ? !*valid : (*valid && *bytes == image.data);
    return f;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    const std::string data = fixtures::licence_data(450, 11);
    std::vector<BenchImage> images;
    images.push_back(licence_image("card back 300 dpi", fixtures::PageSize::Card, data, 10, true));
    images.push_back(licence_image("A4 page 300 dpi", fixtures::PageSize::A4, data, 10, true));
    images.push_back(licence_image("card without symbol", fixtures::PageSize::Card, data, 10, false));

    std::printf("%-22s %11s %8s %9s %5s", "image", "pixels", "ms", "B/pixel", "ok");
#ifdef SCANTK_BENCH_HAS_ZXING
    std::printf(" %11s %9s %5s %7s", "zxing ms", "B/pixel", "ok", "ratio");
#endif
    std::printf("\n");
    double zxing_card_ms = 0;
    double ours_empty_ms = 0;
    for (BenchImage& image : images) {
        const double pixels = static_cast<double>(image.page.width) * image.page.height;
        Figures mine = ours(image);
        std::vector<std::function<void()>> bodies{mine.body};
#ifdef SCANTK_BENCH_HAS_ZXING
        Figures theirs = zxing(image);
        bodies.push_back(theirs.body);
#endif
        const std::vector<double> medians = interleaved_medians(runs, bodies);
        mine.ms = medians[0];
        std::printf("%-22s %5dx%-5d %8.2f %9.2f %5s", image.name.c_str(), image.page.width, image.page.height, mine.ms,
                    mine.peak / pixels, mine.ok ? "yes" : "NO");
        if (image.data.empty()) ours_empty_ms = mine.ms;
#ifdef SCANTK_BENCH_HAS_ZXING
        theirs.ms = medians[1];
        std::printf(" %11.2f %9.2f %5s %7.2f", theirs.ms, theirs.peak / pixels, theirs.ok ? "yes" : "NO",
                    mine.ms / theirs.ms);
        if (&image == &images.front()) zxing_card_ms = theirs.ms;
#endif
        std::printf("\n");
    }
#ifdef SCANTK_BENCH_HAS_ZXING
    std::printf("card without symbol / zxing-cpp card back: %.2f (target at most 2.0)\n",
                ours_empty_ms / zxing_card_ms);
#else
    (void)ours_empty_ms;
    (void)zxing_card_ms;
    std::printf("zxing-cpp not found: no baseline in this run\n");
#endif
    return 0;
}
