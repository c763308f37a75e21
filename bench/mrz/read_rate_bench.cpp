// Read rate of the zone reader on a seeded set of rendered document scans,
// class by class and format by format, beside Tesseract in the same run.
//
// Every page is a document of one of the five formats (the standard's
// specimen or a random valid document) printed in OCR-B on a card, visa
// or passport page with guilloche lines, a photo area and text above the
// zone, laid on the glass and scanned: 150, 200, 300 or 600 dpi, blurred 0.5 to
// 1.5 px, noisy, JPEG 60 to 90, low contrast, turned up to 10 degrees and
// by quarter turns, under laminate glare, with ink spread or thinned, and
// all of it at once. The seeds of the tuning part and of the held-out part
// are disjoint; the held-out part is reported on its own.
//
// For each page: whether every field came out exact, whether the page was
// reported valid with any field wrong (w+v, which must never happen), and
// for the library whether an exact page was left not valid (e-v) and how
// many pages were not found or not valid (n-v), for
// the library and for Tesseract (tesseract-ocr, restricted to the zone's
// characters, given the zone the library's finder found, cut out upright
// and scaled to a 36-pixel pitch, its lines parsed by mrz_parse), with the
// median time per page: the library's is the processor time of the one
// calling thread (steady under a loaded machine), Tesseract's the wall time
// of its process, start and model loading included.
//
//   bench_mrz_read_rate_bench [pages per class] [--no-tesseract] [--part tuning|held-out|both]
//                             [--held-out-seeds N] [--heavy | --only-heavy] [-v]
//     default 10 pages per class and format, both parts; the held-out
//     seeds start at N (default 2000003; 1000003 was the first held-out
//     set, read once before the last reader change); --heavy adds classes
//     beyond what the reader is made for (blur 2 to 4 px at 200 and 300
//     dpi, heavy noise, contrast down to 0.15), where only w+v counts
//     (--only-heavy: those alone); -v lists the pages not read exactly,
//     and the wrong characters of those reported valid, and the findings
//     of exact pages left not valid.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "find/page_view.h"
#include "find/zones.h"
#include "fixtures/documents.h"
#include "fixtures/zone_page.h"
#include "harness/bench_timing.h"
#include "mrz.h"
#include "support/seeded_random.h"

namespace {

using mrz_fixtures::Document;
using mrz_fixtures::PageStyle;

struct ScanClass {
    const char* name;
    bool specimen;
    std::function<void(PageStyle&, fixtures::SeededRandom&)> vary;
};

double between(fixtures::SeededRandom& r, double lo, double hi) { return lo + (hi - lo) * r.uniform(); }

// What every class starts from: 200 or 300 dpi, slight blur and noise,
// the document almost straight, upright or in any quarter turn.
PageStyle ordinary(fixtures::SeededRandom& r, std::uint32_t seed) {
    PageStyle s;
    s.seed = seed;
    s.dpi = r.below(2) == 0 ? 200 : 300;
    s.blur_px = between(r, 0.5, 0.9);
    s.noise = between(r, 1.5, 3.5);
    s.angle_deg = between(r, -2, 2);
    s.quarter_turns = static_cast<int>(r.below(4));
    return s;
}

const std::vector<ScanClass>& classes() {
    static const std::vector<ScanClass> all = {
        {"specimen", true, [](PageStyle&, fixtures::SeededRandom&) {}},
        {"200 dpi", false, [](PageStyle& s, fixtures::SeededRandom&) { s.dpi = 200; }},
        {"300 dpi", false, [](PageStyle& s, fixtures::SeededRandom&) { s.dpi = 300; }},
        {"600 dpi", false,
         [](PageStyle& s, fixtures::SeededRandom& r) {
             s.dpi = 600;
             s.blur_px = between(r, 0.8, 1.5);
         }},
        {"blur 0.5-1.5", false, [](PageStyle& s, fixtures::SeededRandom& r) { s.blur_px = between(r, 0.5, 1.5); }},
        {"noise+JPEG 60-90", false,
         [](PageStyle& s, fixtures::SeededRandom& r) {
             s.noise = between(r, 4, 9);
             s.jpeg_quality = 60 + static_cast<int>(r.below(31));
         }},
        {"low contrast", false, [](PageStyle& s, fixtures::SeededRandom& r) { s.contrast = between(r, 0.35, 0.6); }},
        {"turned 10 deg", false, [](PageStyle& s, fixtures::SeededRandom& r) { s.angle_deg = between(r, -10, 10); }},
        {"glare band", false, [](PageStyle& s, fixtures::SeededRandom&) { s.glare = true; }},
        {"ink spread", false,
         [](PageStyle& s, fixtures::SeededRandom& r) {
             s.ink_spread_mm = r.below(2) == 0 ? between(r, 0.04, 0.09) : -between(r, 0.03, 0.05);
         }},
        {"everything", false,
         [](PageStyle& s, fixtures::SeededRandom& r) {
             s.dpi = r.below(3) == 0 ? 600 : r.below(2) == 0 ? 300 : 200;
             s.blur_px = between(r, 0.5, 1.5);
             s.noise = between(r, 3, 7);
             s.jpeg_quality = 60 + static_cast<int>(r.below(31));
             s.contrast = between(r, 0.5, 0.9);
             s.angle_deg = between(r, -10, 10);
             s.glare = r.below(2) == 0;
             s.ink_spread_mm = r.below(3) == 0 ? between(r, 0.03, 0.07) : 0;
         }},
        // The coarsest scans the finder is made for.
        {"150 dpi", false,
         [](PageStyle& s, fixtures::SeededRandom& r) {
             s.dpi = 150;
             s.blur_px = between(r, 0.5, 0.8);
         }},
    };
    return all;
}

// Beyond what the reader is made for: pages it may fail to read, but
// must never report valid with a field wrong. Run with --heavy; their
// seeds follow those of the classes above.
const std::vector<ScanClass>& heavy_classes() {
    static const std::vector<ScanClass> all = {
        {"blur 2-4 200 dpi", false,
         [](PageStyle& s, fixtures::SeededRandom& r) {
             s.dpi = 200;
             s.blur_px = between(r, 2, 4);
         }},
        {"blur 2-4 300 dpi", false,
         [](PageStyle& s, fixtures::SeededRandom& r) {
             s.dpi = 300;
             s.blur_px = between(r, 2, 4);
         }},
        {"noise 15-30", false,
         [](PageStyle& s, fixtures::SeededRandom& r) {
             s.noise = between(r, 15, 30);
             s.jpeg_quality = 30 + static_cast<int>(r.below(31));
         }},
        {"contrast 0.15-0.35", false,
         [](PageStyle& s, fixtures::SeededRandom& r) { s.contrast = between(r, 0.15, 0.35); }},
        {"heavy everything", false,
         [](PageStyle& s, fixtures::SeededRandom& r) {
             s.blur_px = between(r, 1.5, 3);
             s.noise = between(r, 6, 14);
             s.jpeg_quality = 40 + static_cast<int>(r.below(41));
             s.contrast = between(r, 0.25, 0.5);
             s.angle_deg = between(r, -10, 10);
         }},
    };
    return all;
}

struct Tally {
    int pages = 0, exact = 0, wrong_valid = 0, exact_not_valid = 0, not_valid = 0, peer_exact = 0, peer_wrong_valid = 0;
    std::vector<double> ms, peer_ms;
    void add(const Tally& o) {
        pages += o.pages, exact += o.exact, wrong_valid += o.wrong_valid, exact_not_valid += o.exact_not_valid;
        not_valid += o.not_valid;
        peer_exact += o.peer_exact, peer_wrong_valid += o.peer_wrong_valid;
        ms.insert(ms.end(), o.ms.begin(), o.ms.end());
        peer_ms.insert(peer_ms.end(), o.peer_ms.begin(), o.peer_ms.end());
    }
};

// The zone the finder found, upright (in the reading direction the
// library chose) and scaled to a 36-pixel pitch, as a grey image.
cv::Mat upright_zone(const BITMAPINFOHEADER* dib, const fixtures::GreyPage& page, const MrzResult& read) {
    common::GreyView grey{};
    std::vector<std::uint8_t> bottom_up(page.pixels.size());
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.pixels.begin() + static_cast<long>(y) * page.width, page.width,
                    bottom_up.begin() + static_cast<long>(page.height - 1 - y) * page.width);
    grey = {bottom_up.data(), page.height, page.width, 256, 255};
    const mrz::PageView view{grey, dib->biYPelsPerMeter / 1000.0};
    for (const mrz::ZoneGrid& found : mrz::find_zones(view)) {
        for (const mrz::ZoneGrid& zone : {found, mrz::turned_round(found)}) {
            const mrz::ZoneLine& first = zone.line[0];
            const double angle = std::atan2(-first.sy, first.sx) * 180 / 3.14159265358979323846;
            double diff = std::abs(angle - read.region.angle);
            diff = std::min(diff, 360 - diff);
            if (zone.length != read.lines[0].length || diff > 5) continue;
            const double pitch = std::hypot(first.sx, first.sy);
            const double scale = pitch / 36.0;  // page pixels per output pixel
            const double ux = first.sx / pitch, uy = first.sy / pitch, dx = -uy, dy = ux;
            const mrz::ZoneLine& last = zone.line[static_cast<std::size_t>(zone.lines - 1)];
            const double across = (last.x0 - first.x0) * dx + (last.y0 - first.y0) * dy;
            const int w = (zone.length + 2) * 36;
            const int h = static_cast<int>((across / pitch + 2.4) * 36);
            cv::Mat out(h, w, CV_8U);
            for (int v = 0; v < h; ++v)
                for (int u = 0; u < w; ++u) {
                    const double a = (u - 1.5 * 36) * scale, c = (v - 1.2 * 36) * scale;
                    out.at<std::uint8_t>(v, u) = static_cast<std::uint8_t>(
                        std::lround(view.sample(first.x0 + a * ux + c * dx, first.y0 + a * uy + c * dy)));
                }
            return out;
        }
    }
    return {};
}

#ifdef SCANTK_BENCH_TESSERACT
// Tesseract's reading of the zone image, its lines parsed as a zone.
bool tesseract_read(const cv::Mat& zone, int lines, int length, MrzResult& r, double& ms) {
    const std::string name = (std::filesystem::temp_directory_path() / "mrz_bench_XXXXXX.png").string();
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) return false;
    close(fd);
    cv::imwrite(path.data(), zone);
    const std::string command = std::string(SCANTK_BENCH_TESSERACT) + " " + path.data() +
                                " stdout --psm 6 -l eng -c tessedit_char_whitelist="
                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\\< 2>/dev/null";
    std::string text;
    ms = bench::time_ms([&] {
        FILE* p = popen(command.c_str(), "r");
        if (p == nullptr) return;
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        pclose(p);
    });
    unlink(path.data());
    // The lines of at least half the length, spaces out, cut or filled to
    // the zone's length.
    std::vector<std::string> got;
    std::string line;
    for (char c : text + "\n") {
        if (c == '\n') {
            if (static_cast<int>(line.size()) * 2 >= length) got.push_back(line);
            line.clear();
        } else if (c != ' ') {
            line.push_back(c);
        }
    }
    if (static_cast<int>(got.size()) < lines) return false;
    std::string joined;
    for (int l = 0; l < lines; ++l) {
        std::string s = got[static_cast<std::size_t>(l)];
        s.resize(static_cast<std::size_t>(length), '<');
        joined += s + "\n";
    }
    return mrz_parse(joined.c_str(), &r) == MRZ_OK;
}
#endif

// The characters of a page reported valid that differ from the document:
// what the reading said about them.
void print_wrong_characters(const MrzResult& r, const Document& d) {
    const auto lines = mrz_fixtures::compose_zone(d);
    for (int l = 0; l < r.line_count && l < static_cast<int>(lines.size()); ++l)
        for (int i = 0; i < r.lines[l].length && i < static_cast<int>(lines[l].size()); ++i) {
            const MrzCharacter& c = r.lines[l].characters[i];
            if (c.value == lines[l][static_cast<std::size_t>(i)]) continue;
            std::printf("    line %d char %d: %c not %c (read %c %.3f", l + 1, i + 1, c.value,
                        lines[l][static_cast<std::size_t>(i)], c.read, c.confidence);
            for (int a = 0; a < MRZ_ALTERNATIVES && c.alternatives[a] != 0; ++a)
                std::printf(", %c %.3f", c.alternatives[a], c.alternative_confidence[a]);
            std::printf(")\n");
        }
}

struct Options {
    int per_class = 10;
    bool tesseract = true;
    bool tuning = true, held_out = true;
    bool verbose = false;
    bool heavy = false, only_heavy = false;
    std::uint32_t held_out_base = 2000003;
};

// Milliseconds of the calling thread's processor time that `body` takes:
// what one page costs, whatever else the machine runs meanwhile.
double thread_ms(const std::function<void()>& body) {
    timespec t0{}, t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    body();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    return (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
}

Tally run_class(const ScanClass& c, std::size_t class_index, int format, bool held_out, const Options& o,
                const mrz_fixtures::ZonePrinter& printer, std::vector<double>& passport_300_ms) {
    Tally t;
    for (int i = 0; i < o.per_class; ++i) {
        const std::uint32_t seed =
            (held_out ? o.held_out_base : 1u) + static_cast<std::uint32_t>(class_index * 10007 + format * 1009 + i * 7);
        fixtures::SeededRandom r(seed);
        PageStyle style = ordinary(r, seed);
        c.vary(style, r);
        const Document d = c.specimen ? mrz_fixtures::specimen(format) : mrz_fixtures::random_document(format, seed);
        const fixtures::GreyPage page = printer.page(d, style);
        static constexpr int kDepths[] = {8, 24, 32};
        const fixtures::DibPtr dib = fixtures::to_dib(page, kDepths[seed % 3]);
        MrzResult result;
        int status = 0;
        mrz_read(dib.get(), &result);  // warm
        const double ms = thread_ms([&] { status = mrz_read(dib.get(), &result); });
        t.ms.push_back(ms);
        if (format == MRZ_TD3 && style.dpi == 300) passport_300_ms.push_back(ms);
        ++t.pages;
        const std::string diff = status == MRZ_OK ? mrz_fixtures::difference(result, d) : "not found";
        if (diff.empty()) ++t.exact;
        if (diff.empty() && !result.valid) ++t.exact_not_valid;
        if (status == MRZ_OK && result.valid && !diff.empty()) ++t.wrong_valid;
        if (status != MRZ_OK || !result.valid) ++t.not_valid;
        if (o.verbose && !diff.empty())
            std::printf("  %s %s seed %u (%d dpi, %.1f deg, %d turns): %s%s\n", c.name, mrz_format_name(format), seed,
                        style.dpi, style.angle_deg, style.quarter_turns, diff.c_str(),
                        status == MRZ_OK && result.valid ? "  REPORTED VALID" : "");
        if (o.verbose && status == MRZ_OK && result.valid && !diff.empty()) print_wrong_characters(result, d);
        if (o.verbose && diff.empty() && !result.valid) {
            std::printf("  %s %s seed %u (%d dpi): exact, not valid:", c.name, mrz_format_name(format), seed,
                        style.dpi);
            for (int f = 0; f < result.finding_count; ++f) std::printf(" [%s]", result.findings[f].message);
            std::printf("\n");
            for (int l = 0; l < result.line_count; ++l)
                for (int i = 0; i < result.lines[l].length; ++i) {
                    const MrzCharacter& ch = result.lines[l].characters[i];
                    if (ch.confidence >= 0.9f) continue;
                    std::printf("    line %d char %d: %c (read %c %.3f", l + 1, i + 1, ch.value, ch.read,
                                ch.confidence);
                    for (int a = 0; a < MRZ_ALTERNATIVES && ch.alternatives[a] != 0; ++a)
                        std::printf(", %c %.3f", ch.alternatives[a], ch.alternative_confidence[a]);
                    std::printf(")\n");
                }
        }
#ifdef SCANTK_BENCH_TESSERACT
        if (o.tesseract && status == MRZ_OK) {
            const cv::Mat zone = upright_zone(dib.get(), page, result);
            MrzResult peer;
            double peer_ms = 0;
            if (!zone.empty() && tesseract_read(zone, result.line_count, result.lines[0].length, peer, peer_ms)) {
                const std::string peer_diff = mrz_fixtures::difference(peer, d);
                if (peer_diff.empty()) ++t.peer_exact;
                if (peer.valid && !peer_diff.empty()) ++t.peer_wrong_valid;
                if (o.verbose && !peer_diff.empty())
                    std::printf("  tesseract %s %s seed %u: %s%s\n", c.name, mrz_format_name(format), seed,
                                peer_diff.c_str(), peer.valid ? "  reported valid" : "");
            }
            t.peer_ms.push_back(peer_ms);
        }
#endif
    }
    return t;
}

void print_row(const char* name, const Tally& t, bool peer) {
    const double pct = t.pages ? 100.0 * t.exact / t.pages : 0;
    std::printf("  %-18s %5d  %5d %6.1f%%  %4d  %4d  %4d  %7.1f", name, t.pages, t.exact, pct, t.wrong_valid,
                t.exact_not_valid, t.not_valid, bench::median(t.ms));
    if (peer)
        std::printf("   %5d %6.1f%%  %4d  %7.0f", t.peer_exact, t.pages ? 100.0 * t.peer_exact / t.pages : 0,
                    t.peer_wrong_valid, bench::median(t.peer_ms));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--no-tesseract") o.tesseract = false;
        else if (arg == "-v") o.verbose = true;
        else if (arg == "--heavy") o.heavy = true;
        else if (arg == "--only-heavy") o.heavy = o.only_heavy = true;
        else if (arg == "--held-out-seeds" && a + 1 < argc)
            o.held_out_base = static_cast<std::uint32_t>(std::strtoul(argv[++a], nullptr, 10));
        else if (arg == "--part" && a + 1 < argc) {
            const std::string part = argv[++a];
            o.tuning = part != "held-out";
            o.held_out = part != "tuning";
        } else if (std::atoi(arg.c_str()) > 0) o.per_class = std::atoi(arg.c_str());
    }
#ifndef SCANTK_BENCH_TESSERACT
    o.tesseract = false;
#endif
    const mrz_fixtures::ZonePrinter printer(SCANTK_OCRB_FONT);
    if (!printer.ok()) {
        std::fprintf(stderr, "cannot open the OCR-B typeface %s\n", SCANTK_OCRB_FONT);
        return 2;
    }
    bool all_good = true;
    for (const bool held_out : {false, true}) {
        if ((held_out && !o.held_out) || (!held_out && !o.tuning)) continue;
        std::printf("%s part, %d pages per class and format\n", held_out ? "held-out" : "tuning", o.per_class);
        std::printf("  %-18s %5s  %5s %7s  %4s  %4s  %4s  %7s", "class", "pages", "exact", "", "w+v", "e-v", "n-v",
                    "ms");
        if (o.tesseract) std::printf("   %5s %7s  %4s  %7s", "tess", "", "w+v", "ms");
        std::printf("\n");
        Tally total;
        std::map<int, Tally> by_format;
        std::vector<double> passport_300_ms;
        for (std::size_t c = 0; c < classes().size() && !o.only_heavy; ++c) {
            Tally row;
            for (int format = MRZ_TD1; format <= MRZ_MRVB; ++format) {
                const Tally t = run_class(classes()[c], c, format, held_out, o, printer, passport_300_ms);
                row.add(t);
                by_format[format].add(t);
            }
            print_row(classes()[c].name, row, o.tesseract);
            total.add(row);
        }
        if (!o.only_heavy) {
            for (auto& [format, t] : by_format) print_row(mrz_format_name(format), t, o.tesseract);
            print_row("all", total, o.tesseract);
            std::printf("  TD3 at 300 dpi: median %.1f ms per page (%zu pages)\n\n", bench::median(passport_300_ms),
                        passport_300_ms.size());
        }
        if (held_out && !o.only_heavy)
            all_good = all_good && total.wrong_valid == 0 && total.exact * 100 >= 99 * total.pages;
        if (!o.heavy) continue;
        // The heavy classes need not be read, only never misreported.
        Tally heavy;
        std::vector<double> unused;
        for (std::size_t c = 0; c < heavy_classes().size(); ++c) {
            Tally row;
            for (int format = MRZ_TD1; format <= MRZ_MRVB; ++format)
                row.add(run_class(heavy_classes()[c], classes().size() + c, format, held_out, o, printer, unused));
            print_row(heavy_classes()[c].name, row, o.tesseract);
            heavy.add(row);
        }
        print_row("all heavy", heavy, o.tesseract);
        std::printf("\n");
        if (held_out) all_good = all_good && heavy.wrong_valid == 0;
    }
    return all_good ? 0 : 1;
}
