// The symbol is drawn by exact area coverage: every page pixel gets the
// fraction of it that dark modules cover, so a module of 1.4 px leaves
// the grey steps a sensor would record rather than a pattern of whole
// pixels.
#include "support/licence_scan.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace fixtures {
namespace {

// Overlap of [a0, a1) with [b0, b1).
double overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// Dark coverage of the symbol over the page, module m pixels wide and
// 3 m high, its top left corner at (left, top).
void draw_covered(GreyPage& page, const ModuleMatrix& symbol, double m, double left, double top, std::uint8_t ink,
                  std::uint8_t paper) {
    const double row_h = 3 * m;
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(page.width, static_cast<int>(std::ceil(left + symbol.cols * m)) + 1);
    const int y1 = std::min(page.height, static_cast<int>(std::ceil(top + symbol.rows * row_h)) + 1);
    // Per column: the covered fraction of each pixel column by each module
    // column is separable from the rows.
    for (int y = y0; y < y1; ++y) {
        const int r_first = std::max(0, static_cast<int>(std::floor((y - top) / row_h)));
        const int r_last = std::min(symbol.rows - 1, static_cast<int>(std::floor((y + 1 - top) / row_h)));
        for (int x = x0; x < x1; ++x) {
            const int c_first = std::max(0, static_cast<int>(std::floor((x - left) / m)));
            const int c_last = std::min(symbol.cols - 1, static_cast<int>(std::floor((x + 1 - left) / m)));
            double dark = 0;
            for (int r = r_first; r <= r_last; ++r) {
                const double fy = overlap(y, y + 1, top + r * row_h, top + (r + 1) * row_h);
                if (fy <= 0) continue;
                for (int c = c_first; c <= c_last; ++c)
                    if (symbol.at(r, c)) dark += fy * overlap(x, x + 1, left + c * m, left + (c + 1) * m);
            }
            page.at(x, y) = static_cast<std::uint8_t>(std::lround(paper + (ink - paper) * std::min(dark, 1.0)));
        }
    }
}

// The card turned on the scanner glass: the scanned area grows to hold the
// whole turned card, on the white of the scanner lid.
void turn(GreyPage& page, double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const int width = static_cast<int>(std::ceil(page.width * c + page.height * s));
    const int height = static_cast<int>(std::ceil(page.width * s + page.height * c));
    const cv::Mat src(page.height, page.width, CV_8UC1, page.pixels.data());
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(page.width / 2.0f, page.height / 2.0f), degrees, 1.0);
    m.at<double>(0, 2) += (width - page.width) / 2.0;
    m.at<double>(1, 2) += (height - page.height) / 2.0;
    cv::Mat out;
    cv::warpAffine(src, out, m, cv::Size(width, height), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(250));
    page.width = width;
    page.height = height;
    page.pixels.assign(out.data, out.data + out.total());
}

void quarter_turns(GreyPage& page, int turns) {
    turns = ((turns % 4) + 4) % 4;
    if (turns == 0) return;
    const cv::Mat m(page.height, page.width, CV_8UC1, page.pixels.data());
    cv::Mat out;
    cv::rotate(m, out,
               turns == 1   ? cv::ROTATE_90_COUNTERCLOCKWISE
               : turns == 2 ? cv::ROTATE_180
                            : cv::ROTATE_90_CLOCKWISE);
    page.width = out.cols;
    page.height = out.rows;
    page.pixels.assign(out.data, out.data + out.total());
}

}  // namespace

ScannedLicence scan_licence(const LicenceScan& how) {
    ScannedLicence out;
    out.data = licence_data(how.bytes, how.seed);
    const ModuleMatrix symbol = encode_pdf417({out.data, how.ec_level, how.data_columns});
    if (symbol.rows == 0) {
        out.error = symbol.error;
        return out;
    }
    GreyPage page = blank_page(PageSize::Card, how.dpi, how.paper);
    const double m = module_px(how.module_mm, how.dpi);
    // The symbol in the lower half of the card, a little off centre, as on
    // licence backs; the offset varies with the seed.
    const double w = symbol.cols * m, h = symbol.rows * 3 * m;
    // Whole-pixel corners, so that a whole number of pixels per module
    // gives a crisp render.
    const double left = std::round((page.width - w) / 2 + (static_cast<int>(how.seed % 7) - 3) * 0.01 * page.width);
    const double top = std::round(std::max(0.0, std::min(page.height - h - 2, page.height * 0.55 - h / 2)));
    draw_covered(page, symbol, m, left, top, how.ink, how.paper);
    Degradation d;
    d.seed = how.seed;
    d.blur_sigma = how.blur_sigma;
    d.uneven_light = how.uneven_light;
    d.noise_sigma = how.noise_sigma;
    d.jpeg_quality = how.jpeg_quality;
    if (how.rotate_deg != 0) turn(page, how.rotate_deg);
    quarter_turns(page, how.quarter_turns);
    degrade(page, d);
    out.dib = to_dib(page, how.depth);
    out.page = std::move(page);
    return out;
}

}  // namespace fixtures
