// Speed of straightening one 300 dpi card scan (upright and turned by 4
// degrees), against OpenCV's bilinear warpAffine of the same page in the
// same run (the resampling alone, with the angle known). The whole
// straightening should stay well under 10 ms per card; the ratio shows
// what the skew search costs on top of one resampling pass.
//
//   bench_straighten_bench [runs]    (default 41 runs per image)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "harness/bench_timing.h"
#include "skewfix.h"
#include "support/perforated_document.h"

namespace {}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    for (const double skew : {0.0, 4.0}) {
        fixtures::PerforatedCardSpec spec;
        spec.skew_deg = skew;
        const fixtures::GreyPage page = fixtures::make_perforated_card(spec).front.page;
        const auto dib = fixtures::to_dib(page, 8);
        const std::uint8_t* rows = common::pixel_rows(dib.get());
        const double ours = bench::median_ms(runs, [&] {
            SkewParams params{};
            params.bit_count = 8;
            params.x_resolution_code = params.y_resolution_code = SKEWFIX_RESOLUTION_300DPI;
            skewfix_release(skewfix_straighten(rows, page.width, page.height, 0, &params));
        });
        const cv::Mat in(page.height, page.width, CV_8UC1, const_cast<std::uint8_t*>(rows),
                         static_cast<std::size_t>(common::row_stride(8, page.width)));
        const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(page.width / 2.0f, page.height / 2.0f), 4.0, 1.0);
        cv::Mat out;
        const double baseline =
            bench::median_ms(runs, [&] { cv::warpAffine(in, out, turn, in.size(), cv::INTER_LINEAR); });
        std::printf("card %dx%d turned %.1f deg: straighten %.3f ms, warpAffine %.3f ms, ratio %.2f\n", page.width,
                    page.height, skew, ours, baseline, ours / baseline);
    }
    return 0;
}
