// The PDF417 reader on the real sample images (photographs, scans and
// renders nobody here made), image by image beside zxing-cpp 1.4 and, in
// the totals, zxing-cpp 3 in the same run: read, wrong text or missed, and
// the time of each call; then the median time ratio to zxing-cpp 1.4 over
// the images both read, of all and of each folder (a folder is a class).
//
//   bench_real_samples_bench [samples folder]
//     default: the real samples beside the checkout.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "harness/bench_timing.h"
#include "imageio/image_file.h"
#include "lattix.h"
#include "lattix/real_samples.h"
#include "support/fixtures.h"
#include "support/zxing_wasm_peer.h"

#ifdef SCANTK_BENCH_HAS_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace {

enum class Verdict { kRead, kMissed, kWrong };

struct Outcome {
    Verdict verdict = Verdict::kMissed;
    double ms = 0;
};

const char* word(Verdict v) { return v == Verdict::kRead ? "read" : v == Verdict::kWrong ? "WRONG" : "-"; }

Verdict judge(bool gave, const std::string& got, const std::string& expected) {
    if (!gave) return Verdict::kMissed;
    return got == expected ? Verdict::kRead : Verdict::kWrong;
}

Outcome run_lattix(BITMAPINFOHEADER* dib, const std::string& expected, bool strict) {
    std::vector<char> text(2700);
    short length = 0, corrected = 0;
    int status = 0;
    Outcome o;
    o.ms = bench::median_ms(3, [&] {
        status = strict ? lattix_read_licence_strict(dib, text.data(), &length, &corrected)
                        : lattix_read_licence(dib, text.data(), &length, &corrected);
    });
    o.verdict =
        judge(status == 0, std::string(text.data(), static_cast<std::size_t>(std::max<short>(length, 0))), expected);
    return o;
}

#ifdef SCANTK_BENCH_HAS_ZXING
Outcome run_zxing(const fixtures::GreyPage& page, const std::string& expected) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setMaxNumberOfSymbols(1);
    ZXing::Result r;
    Outcome o;
    o.ms = bench::median_ms(3, [&] {
        const ZXing::ImageView view(page.pixels.data(), page.width, page.height, ZXing::ImageFormat::Lum);
        r = ZXing::ReadBarcode(view, hints);
    });
    o.verdict = judge(r.isValid(), std::string(r.bytes().begin(), r.bytes().end()), expected);
    return o;
}
#endif

struct Tally {
    int read = 0, wrong = 0;
    std::vector<double> ms;
    void add(const Outcome& o) {
        read += o.verdict == Verdict::kRead;
        wrong += o.verdict == Verdict::kWrong;
        ms.push_back(o.ms);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : lattix_samples::real_samples_dir();
    const std::vector<lattix_samples::RealSample> samples = lattix_samples::pdf417_samples(dir);
    if (samples.empty()) {
        std::printf("no PDF417 samples in %s\n", dir.c_str());
        return 0;
    }
    std::printf("%-28s %6s %7s %6s %7s", "image", "lattix", "ms", "strict", "ms");
#ifdef SCANTK_BENCH_HAS_ZXING
    std::printf(" %7s %7s", "zxing", "ms");
#endif
    std::printf("\n");
    Tally ours, strict, zxing;
    std::vector<double> ratios;
    // The ratios by folder: each folder is one class of images.
    std::map<std::string, std::vector<double>> folder_ratios;
    int unreadable = 0;
    bench_lattix::PeerFolder folder;
    std::vector<std::string> files, expected;
    for (const lattix_samples::RealSample& s : samples) {
        const imageio::LoadedImage image = imageio::load_image(dir + "/" + s.file);
        if (!image) {
            std::printf("%-28s not loaded: %s\n", s.file.c_str(), image.error.c_str());
            ++unreadable;
            continue;
        }
        const Outcome a = run_lattix(image.dib.get(), s.expected, false);
        const Outcome b = run_lattix(image.dib.get(), s.expected, true);
        ours.add(a);
        strict.add(b);
        std::printf("%-28s %6s %7.2f %6s %7.2f", s.file.c_str(), word(a.verdict), a.ms, word(b.verdict), b.ms);
        const fixtures::GreyPage grey = fixtures::from_dib(image.dib.get());
        const std::string file = folder.file(std::to_string(files.size()) + ".pgm");
        if (folder.ok() && bench_lattix::write_pgm(file, grey)) {
            files.push_back(file);
            expected.push_back(s.expected);
        }
#ifdef SCANTK_BENCH_HAS_ZXING
        const Outcome z = run_zxing(grey, s.expected);
        zxing.add(z);
        if (a.verdict == Verdict::kRead && z.verdict == Verdict::kRead) {
            ratios.push_back(a.ms / z.ms);
            folder_ratios[s.file.substr(0, s.file.find('/'))].push_back(a.ms / z.ms);
        }
        std::printf(" %7s %7.2f", word(z.verdict), z.ms);
#endif
        std::printf("\n");
    }
    const int n = static_cast<int>(samples.size()) - unreadable;
    std::printf("\nof %d images (%d not loaded): lattix %d read, %d wrong, median %.2f ms; strict %d read, %d wrong\n",
                n, unreadable, ours.read, ours.wrong, bench::median(ours.ms), strict.read, strict.wrong);
#ifdef SCANTK_BENCH_HAS_ZXING
    std::printf("zxing-cpp %d read, %d wrong, median %.2f ms; median time ratio on the %zu both read: %.2f\n",
                zxing.read, zxing.wrong, bench::median(zxing.ms), ratios.size(), bench::median(ratios));
    for (const auto& [folder, r] : folder_ratios)
        std::printf("  %-12s median time ratio on the %zu both read: %.2f\n", folder.c_str(), r.size(),
                    bench::median(r));
#endif
    std::vector<bench_lattix::PeerReading> readings;
    std::string why;
    if (bench_lattix::read_with_zxing_wasm(files, 3, readings, why)) {
        Tally wasm;
        for (std::size_t k = 0; k < readings.size(); ++k)
            wasm.add({judge(readings[k].success, readings[k].text, expected[k]), readings[k].ms});
        std::printf("zxing-cpp 3 %d read, %d wrong, median %.2f ms\n", wasm.read, wasm.wrong, bench::median(wasm.ms));
    } else {
        std::printf("zxing-cpp 3 left out: %s\n", why.c_str());
    }
    return 0;
}
