// Speed and memory of the binarizer on A4 text pages at 300 dpi (2480 x
// 3508) and 200 dpi (1654 x 2339), on one thread and on OpenCV's default
// threads.
//
// For every page and thread setting: the median time of DOvuridi (the
// export, including the 1-bit packing), of the literal chain of OpenCV
// operations it is checked against, and, in the same run, of OpenCV's
// adaptive mean threshold (block 9), of Sauvola from the ximgproc module
// (block 9, k 0.2, R 128; when the module is installed) and of a plain copy
// of the page as the floor; the peak memory one call adds (resident set),
// also in bytes per pixel; the ratios of each time to Sauvola's, to the
// adaptive threshold's and to the copy's. Then DOvuridi's speed-up on the
// default threads and that speed-up per thread.
//
// Targets: DOvuridi on one thread at most 0.5 x Sauvola's time on both
// pages (aim: 3 x the adaptive threshold's), at most 4 bytes a pixel, and
// output identical to the literal chain (checked here too).
//
// The operations take turns run after run, so that the machine's load
// weighs on all of them alike; each figure is the median of its runs.
//
//   bench_binarize_bench [runs]    (default 11 runs, 3 for the literal chain)
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#ifdef TONALIS_BENCH_HAS_XIMGPROC
#include <opencv2/ximgproc.hpp>
#endif

#include "literal_chain.h"
#include "page_image.h"
#include "pipeline/dib_io.h"
#include "support/fixtures.h"
#include "tonalis.h"

namespace {

// Resident set figures of this process in kB, from /proc.
long status_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    }
    return -1;
}

// Peak resident memory that one call of `body` adds, in MB: the high-water
// mark is reset first (clear_refs 5), then compared with the set before.
double peak_added_mb(const std::function<void()>& body) {
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = status_kb("VmRSS:");
    body();
    const long peak = status_kb("VmHWM:");
    return before < 0 || peak < 0 ? -1 : (peak - before) / 1024.0;
}

double elapsed_ms(const std::function<void()>& body) {
    const auto t0 = std::chrono::steady_clock::now();
    body();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A text page: lines of words over an A4 sheet, light falling off to one
// corner, noise and a slight blur.
fixtures::GreyPage text_page(int dpi) {
    fixtures::GreyPage page = fixtures::blank_page(fixtures::PageSize::A4, dpi, 235);
    cv::Mat view(page.height, page.width, CV_8UC1, page.pixels.data());
    const double scale = dpi / 300.0 * 1.1;
    const int thickness = std::max(1, dpi / 100);
    const int step = dpi / 5;
    int word = 0;
    const char* words[] = {"licence", "DRIVER", "Class B", "expires 2031", "NAME", "Street 12"};
    for (int y = dpi / 2; y < page.height - dpi / 2; y += step) {
        for (int x = dpi / 2; x < page.width - 2 * dpi;) {
            const std::string w = words[word++ % 6];
            int baseline = 0;
            const cv::Size size = cv::getTextSize(w, cv::FONT_HERSHEY_SIMPLEX, scale, thickness, &baseline);
            cv::putText(view, w, cv::Point(x, y), cv::FONT_HERSHEY_SIMPLEX, scale, cv::Scalar(30), thickness,
                        cv::LINE_AA);
            x += size.width + size.height;
        }
    }
    fixtures::Degradation d;
    d.seed = 3;
    d.noise_sigma = 4;
    d.blur_sigma = 0.6;
    d.uneven_light = 0.5;
    fixtures::degrade(page, d);
    return page;
}

struct Row {
    std::string name;
    double ms = 0;
    double peak_mb = 0;
};

void print_rows(const std::vector<Row>& rows, double pixels, double sauvola_ms, double adaptive_ms, double copy_ms) {
    std::printf("  %-34s %10s %8s %8s %10s %10s %8s\n", "operation", "median ms", "peak MB", "B/pixel", "/ Sauvola",
                "/ adaptive", "/ copy");
    for (const Row& r : rows) {
        std::printf("  %-34s %10.2f %8.1f %8.2f ", r.name.c_str(), r.ms, r.peak_mb, r.peak_mb * 1024 * 1024 / pixels);
        if (sauvola_ms > 0) std::printf("%10.3f ", r.ms / sauvola_ms);
        else std::printf("%10s ", "-");
        std::printf("%10.2f %8.1f\n", r.ms / adaptive_ms, r.ms / copy_ms);
    }
}

struct PageReport {
    std::string title;
    std::vector<Row> rows;
    double sauvola_ms = 0;
    double adaptive_ms = 1;
    double copy_ms = 1;
    double pixels = 1;
    int dpi = 0;
    std::vector<std::function<void()>> bodies;  // for the memory pass
    int threads = 1;
};

// Times every operation on one page; the peak memory is measured later,
// once all timings are done (see main).
PageReport bench_page(int dpi, int runs, int threads) {
    cv::setNumThreads(threads);
    const fixtures::GreyPage page = text_page(dpi);
    // Shared with the bodies kept for the memory pass.
    const std::shared_ptr<BITMAPINFOHEADER> dib(fixtures::to_dib(page, 8).release(), common::DibDeleter());
    // The grey image in the DIB's storage order, as the pipeline sees it.
    const tonalis::InputLayout layout = *tonalis::accept_input(dib.get());
    const cv::Mat grey = tonalis::grey_rows(dib.get(), layout).clone();

    struct Operation {
        std::string name;
        int runs;
        std::function<void()> body;
        std::vector<double> times;
    };
    // The bodies own what they use: they are run again after this returns.
    std::vector<Operation> ops;
    ops.push_back({"DOvuridi",
                   runs,
                   [dib] {
                       BITMAPINFOHEADER* out = nullptr;
                       if (DOvuridi(dib.get(), 0, 0.0, &out) != 0) std::abort();
                       std::free(out);
                   },
                   {}});
    ops.push_back({"literal OpenCV chain", std::min(runs, 3), [grey] { (void)tonalis::binarize_reference(grey); }, {}});
    ops.push_back({"adaptiveThreshold mean, block 9",
                   runs,
                   [grey] {
                       cv::Mat out;
                       cv::adaptiveThreshold(grey, out, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 9, 0);
                   },
                   {}});
#ifdef TONALIS_BENCH_HAS_XIMGPROC
    ops.push_back({"ximgproc Sauvola, block 9",
                   runs,
                   [grey] {
                       cv::Mat out;
                       cv::ximgproc::niBlackThreshold(grey, out, 255, cv::THRESH_BINARY, 9, 0.2,
                                                      cv::ximgproc::BINARIZATION_SAUVOLA, 128);
                   },
                   {}});
#endif
    ops.push_back({"copy of the page",
                   runs,
                   [grey] {
                       cv::Mat out;
                       grey.copyTo(out);
                   },
                   {}});
    // Warm-up, then the operations in turn, run after run, so that a
    // change in the machine's load falls on all of them alike.
    for (Operation& op : ops) op.body();
    for (int run = 0; run < runs; ++run) {
        for (Operation& op : ops) {
            if (run < op.runs) op.times.push_back(elapsed_ms(op.body));
        }
    }
    PageReport report;
    report.threads = cv::getNumThreads();
    report.dpi = dpi;
    report.pixels = static_cast<double>(page.width) * page.height;
    for (Operation& op : ops) {
        report.rows.push_back({op.name, median(op.times), 0});
        report.bodies.push_back(op.body);
        if (op.name.rfind("ximgproc", 0) == 0) report.sauvola_ms = report.rows.back().ms;
        if (op.name.rfind("copy", 0) == 0) report.copy_ms = report.rows.back().ms;
        if (op.name.rfind("adaptive", 0) == 0) report.adaptive_ms = report.rows.back().ms;
    }

    const bool identical =
        cv::countNonZero(tonalis::binarize_page_image(grey) != tonalis::binarize_reference(grey)) == 0;
    char title[200];
    std::snprintf(title, sizeof title, "A4 %d dpi (%d x %d), %s (%d): DOvuridi and literal outputs %s", dpi, page.width,
                  page.height, threads == 1 ? "one thread" : "default threads", cv::getNumThreads(),
                  identical ? "identical" : "DIFFER");
    report.title = title;
    return report;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const int default_threads = cv::getNumThreads();
    std::vector<PageReport> reports;
    for (int dpi : {300, 200}) {
        reports.push_back(bench_page(dpi, runs, 1));
        reports.push_back(bench_page(dpi, runs, default_threads));
    }
    // The memory pass: from here on large blocks always come from (and go
    // back to) the system, so each call's working images show in the
    // resident high-water mark. (Set only now: it also changes timings.)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    for (PageReport& report : reports) {
        cv::setNumThreads(report.threads);
        for (std::size_t i = 0; i < report.rows.size(); ++i) {
            report.rows[i].peak_mb = peak_added_mb(report.bodies[i]);
        }
    }
    for (const PageReport& report : reports) {
        std::printf("%s\n", report.title.c_str());
        print_rows(report.rows, report.pixels, report.sauvola_ms, report.adaptive_ms, report.copy_ms);
#ifndef TONALIS_BENCH_HAS_XIMGPROC
        std::printf("  (ximgproc not installed: no Sauvola baseline)\n");
#endif
    }
    // Reports come in pairs: one thread, then the default threads.
    for (std::size_t i = 0; i + 1 < reports.size(); i += 2) {
        const double one = reports[i].rows.front().ms;
        const double many = reports[i + 1].rows.front().ms;
        const int threads = reports[i + 1].threads;
        std::printf(
            "DOvuridi at %d dpi: %.2f ms on one thread, %.2f ms on %d threads: "
            "speed-up %.2f, %.2f per thread\n",
            reports[i].dpi, one, many, threads, one / many, one / many / threads);
    }
    return 0;
}
