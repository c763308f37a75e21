/*
 * Builds synthetic barcode captures for benchmarking readers, each a degraded grey page with the
 * text a reader should return for it. make_capture seeds one generator from the kind, seed and
 * index, draws a random text, has it encoded as modules and draws those as a flat label or
 * straight onto the page. A label reaches its page through a homography or a cylinder mapping, and
 * fixtures::degrade then adds the capture's blur, noise and the like. The two kinds without a
 * barcode leave early with a page of print and an empty expected text. Every draw advances the
 * shared generator, so adding or reordering one changes everything drawn after it in that capture.
 */
#include "support/capture_set.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "support/label_set.h"
#include "support/seeded_random.h"

namespace bench_stripelon {
namespace {

using fixtures::GreyPage;
using fixtures::Linear;
using fixtures::SeededRandom;

// make_capture picks from this table with index % 4, so the order decides which symbology an index
// gets: index 5 is ITF. Reordering it changes every capture set built by index.
constexpr Linear kTypes[] = {Linear::Ean13, Linear::Itf, Linear::Code39, Linear::Code128};
constexpr double kPi = 3.14159265358979323846;

std::string digits(SeededRandom& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng.below(10));
    return s;
}

// The data libzint encodes and the text a reader returns.
void random_text(Linear type, SeededRandom& rng, bool itf14, std::string& data, std::string& expected) {
    switch (type) {
        case Linear::Ean13: {
            // The encoder gets twelve digits while expected has thirteen, because the check digit
            // is part of what a reader returns.
            data = digits(rng, 12);
            int sum = 0;
            // Weights run 1, 3, 1, 3 from the left. For 400638133393 the sum is 89, so the check
            // digit is 10 - 9 = 1. The outer % 10 below turns the 10 of a sum such as 90 into the
            // digit 0.
            for (int i = 0; i < 12; ++i) sum += (data[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 1 : 3);
            expected = data + static_cast<char>('0' + (10 - sum % 10) % 10);
            return;
        }
        case Linear::Itf:
            if (itf14) {
                data = digits(rng, 13);
                int sum = 0;
                // With thirteen digits ahead of the check digit the weights start at 3, the
                // reverse of the EAN-13 case. For 1234567890123 the sum is 87 + 22 = 109, which
                // gives 1. Here the digit goes into data itself, so the encoded and the expected
                // text are the same.
                for (int i = 0; i < 13; ++i) sum += (data[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 3 : 1);
                data += static_cast<char>('0' + (10 - sum % 10) % 10);
            } else {
                // ITF interleaves digits in pairs, so the count is drawn as a number of pairs and
                // doubled to keep it even.
                data = digits(rng, 2 * static_cast<int>(3 + rng.below(5)));  // 6..14 digits
            }
            expected = data;
            return;
        case Linear::Code39: {
            static const char kSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
            const int n = static_cast<int>(4 + rng.below(8));
            data.clear();
            // sizeof counts the terminating zero of kSet, hence the - 1 that keeps it out of the
            // text. A space is in the set and may fall at either end, so the expected text must
            // not be trimmed.
            for (int i = 0; i < n; ++i) data += kSet[rng.below(sizeof kSet - 1)];
            expected = data;
            return;
        }
        case Linear::Code128: {
            const int n = static_cast<int>(4 + rng.below(10));
            // About half the texts are digits only, with an odd length rounded up to an even one:
            // 5 becomes 6 and 13 becomes 14. Since n is at least 4 the digit string is never
            // empty, so an empty data below means that the other half was drawn.
            data = rng.below(2) == 0 ? digits(rng, n + n % 2) : std::string();
            if (data.empty())
                for (int i = 0; i < n; ++i) data += static_cast<char>(33 + rng.below(94));
            // The characters are 33 to 126, the printable ASCII range without the space.
            expected = data;
            return;
        }
    }
}

GreyPage blank(int width, int height, int dpi, std::uint8_t paper) {
    GreyPage p;
    p.width = width;
    p.height = height;
    p.dpi = dpi;
    p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), paper);
    return p;
}

// The matrix is only a header over the page's own pixels, so drawing into it changes the page. It
// must not outlive the page or a reallocation of its pixel vector.
cv::Mat mat_of(GreyPage& p) { return cv::Mat(p.height, p.width, CV_8UC1, p.pixels.data()); }

// A flat label: the symbol at `module` pixels, bars `height` tall, on
// paper with room for its quiet zones, optionally inside a bearer box.
GreyPage flat_label(const fixtures::ModuleMatrix& symbol, double module, int height, std::uint8_t ink,
                    std::uint8_t paper, bool bearers) {
    const int quiet = bearers ? 12 : 12;
    const int box = bearers ? 5 : 0;  // bearer thickness in modules
    // The margins are counted in modules and scaled once. A 95-module symbol at 4 pixels without
    // bearers gives (95 + 24 + 4) * 4 = 492 pixels, and with bars 240 tall the label is 240 + 32 =
    // 272 high.
    const int width = static_cast<int>(std::ceil((symbol.cols + 2 * quiet + 2 * box + 4) * module));
    const int tall = height + static_cast<int>(std::ceil((2 * box + 8) * module));
    GreyPage label = blank(width, tall, 300, paper);
    fixtures::draw_linear_scaled(label, symbol, module, height, width / 2.0, tall / 2.0, ink, paper, quiet);
    if (bearers) {
        cv::Mat m = mat_of(label);
        const int t = static_cast<int>(std::lround(box * module));
        // The box is 5 modules thick and y0 asks for 4 - 5 = -1 module, so the clamps below put
        // the horizontal bearers flush with the top and bottom edges. The bars start 9 modules
        // down, which leaves 4 clear modules under the bearer. At the sides the bearer covers
        // modules 2 to 7 of a 19-module margin, leaving the 12 of the quiet zone.
        const int x0 = static_cast<int>(std::lround(2 * module)), y0 = static_cast<int>(std::lround(4 * module - t));
        const int x1 = width - x0, y1 = tall - y0;
        cv::rectangle(m, cv::Rect(x0, std::max(0, y0), x1 - x0, t), cv::Scalar(ink), cv::FILLED);
        cv::rectangle(m, cv::Rect(x0, std::min(tall - t, y1 - t), x1 - x0, t), cv::Scalar(ink), cv::FILLED);
        cv::rectangle(m, cv::Rect(x0, 0, t, tall), cv::Scalar(ink), cv::FILLED);
        cv::rectangle(m, cv::Rect(x1 - t, 0, t, tall), cv::Scalar(ink), cv::FILLED);
    }
    return label;
}

// Places a flat label on a page through a homography taking its corners
// to `corners` (top-left, top-right, bottom-right, bottom-left).
void place_perspective(GreyPage& page, GreyPage& label, const cv::Point2f* corners) {
    const cv::Point2f from[4] = {{0, 0},
                                 {static_cast<float>(label.width), 0},
                                 {static_cast<float>(label.width), static_cast<float>(label.height)},
                                 {0, static_cast<float>(label.height)}};
    const cv::Mat h = cv::getPerspectiveTransform(from, corners);
    cv::Mat out = mat_of(page);
    // The transparent border leaves page pixels outside the label as they were, so the background
    // survives. Parts of the label that fall off the page are cut.
    cv::warpPerspective(mat_of(label), out, h, out.size(), cv::INTER_AREA, cv::BORDER_TRANSPARENT);
}

void turn(GreyPage& page, double degrees, std::uint8_t paper) {
    cv::Mat m = mat_of(page);
    const cv::Mat r = cv::getRotationMatrix2D(cv::Point2f(page.width / 2.0f, page.height / 2.0f), degrees, 1.0);
    cv::Mat out;
    // The warp goes into a separate matrix and is copied back, since it cannot run in place. Size
    // and type match, so copyTo writes into the page's own pixels instead of allocating new ones.
    // Corners turned in from outside take the paper level, which should be the page's own so that
    // no edge shows.
    cv::warpAffine(m, out, r, m.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(paper));
    out.copyTo(m);
}

// The label wrapped round a cylinder whose axis runs along the bars, seen
// from the front: columns crowd towards the sides, light falls off with
// the surface's turn, and a specular stripe washes out the print.
void place_on_bottle(GreyPage& page, const GreyPage& label, SeededRandom& rng) {
    // The label covers 50 to 75 degrees on each side of the front. Staying below 90 keeps its
    // edges on the visible half and the sine in the radius below well away from zero.
    const double wrap = (50 + 25 * rng.uniform()) * kPi / 180;  // half the arc the label covers
    const double half_width = page.width * (0.3 + 0.12 * rng.uniform());
    // The radius is chosen so that the label's edge, at angle wrap, lands half_width from the
    // axis. On a 1200-pixel page with half_width 432 and wrap 60 degrees it is 432 / 0.866, about
    // 499 pixels.
    const double radius = half_width / std::sin(wrap);
    const double cx = page.width / 2.0 + (rng.uniform() - 0.5) * 0.1 * page.width;
    // The arc of the label, not its visible width, is matched to the label's pixels. The same
    // scale is used down the page, so the print keeps its proportions at the front.
    const double scale = (2 * wrap * radius) / label.width;  // label pixels to arc pixels
    const double top = page.height / 2.0 - label.height * scale / 2;
    const double stripe = (rng.uniform() - 0.5) * 1.2 * std::sin(wrap) * radius;  // stripe centre
    const double stripe_width = (3 + 4 * rng.uniform()) * scale * 3;
    cv::Mat map_x(page.height, page.width, CV_32FC1), map_y(page.height, page.width, CV_32FC1);
    cv::Mat shade(page.height, page.width, CV_32FC1);
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const double dx = (x - cx) / radius;
            // A coordinate of -1 marks a page pixel that the label does not cover; the blending
            // loop below skips it and keeps the background.
            float u = -1, v = -1, s = 1;
            // This test also keeps asin within its domain and bounds u between 0 and the label
            // width, which is why the blending loop checks only map_y against an upper limit.
            if (std::fabs(dx) < std::sin(wrap)) {
                const double phi = std::asin(dx);
                // The front of the bottle, phi = 0, maps to the middle column of the label. One
                // page pixel there spans 1 / scale label pixels, and at 60 degrees twice as many,
                // since the step grows with 1 / cos(phi).
                u = static_cast<float>((phi + wrap) * radius / scale);
                v = static_cast<float>((y - top) / scale);
                s = static_cast<float>(0.55 + 0.45 * std::cos(phi));
            }
            map_x.at<float>(y, x) = u;
            map_y.at<float>(y, x) = v;
            shade.at<float>(y, x) = s;
        }
    }
    // mat_of needs a page it may modify, so the const label is copied first.
    GreyPage copy = label;
    cv::Mat warped;
    cv::remap(mat_of(copy), warped, map_x, map_y, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(-1));
    cv::Mat out = mat_of(page);
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (map_x.at<float>(y, x) < 0 || map_y.at<float>(y, x) < 0 || map_y.at<float>(y, x) >= label.height)
                continue;
            double g = warped.at<std::uint8_t>(y, x) * shade.at<float>(y, x);
            const double d = (x - cx - stripe) / stripe_width;
            // The stripe pulls each level towards 250 by up to 85 %. At its centre unshaded ink of
            // 25 rises to about 216 and paper of 240 to 248.5, so a contrast of 215 shrinks to
            // about 32.
            g += (250 - g) * 0.85 * std::exp(-d * d);
            out.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
        }
    }
}

// A page of printed text at `dpi` (sizes as on an A5 page at 200 dpi,
// scaled): lines of letters drawn as strokes of one or two pixels at 200
// dpi, some rules and a grey photo block.
GreyPage print_without_barcode(SeededRandom& rng, int width, int height, int dpi) {
    const double s = dpi / 200.0;
    // Lengths are given as pixels at 200 dpi and rounded after scaling: at 300 dpi a value of 20
    // becomes 30. Pages of both resolutions thus have print of the same physical size.
    const auto at = [s](double v) { return static_cast<int>(std::lround(v * s)); };
    GreyPage page = blank(width, height, dpi, 245);
    cv::Mat m = mat_of(page);
    for (int y = at(80); y + at(30) < page.height - at(80); y += at(28 + static_cast<int>(rng.below(8)))) {
        int x = at(80);
        // Only the start of a word is checked. A long word begun just before the limit can run
        // past the margin, and cv::line clips whatever leaves the image.
        while (x < page.width - at(120)) {
            const int word = 3 + static_cast<int>(rng.below(9));
            for (int k = 0; k < word; ++k) {
                const int w = at(8 + static_cast<int>(rng.below(6)));
                const int h = at(rng.below(4) == 0 ? 20 : 14);
                // A letter: two or three strokes in its box.
                for (int st = 0; st < 2 + static_cast<int>(rng.below(2)); ++st) {
                    // The loop limit is drawn anew at each check: the first two strokes always
                    // pass, a third passes on half the draws, and a fourth never does. Each of
                    // these checks also advances the generator.
                    const int sx = x + static_cast<int>(rng.below(static_cast<std::uint32_t>(w)));
                    cv::line(m, cv::Point(sx, y + at(20) - h),
                             cv::Point(sx + at(static_cast<int>(rng.below(5)) - 2), y + at(20)), cv::Scalar(30),
                             at(1 + static_cast<int>(rng.below(2))));
                }
                x += w + at(2);
            }
            x += at(12);
        }
        if (rng.below(12) == 0)
            cv::line(m, cv::Point(at(80), y + at(26)), cv::Point(page.width - at(80), y + at(26)), cv::Scalar(40),
                     at(2));
    }
    // The photo block is written pixel by pixel with no clipping, so the page must hold it at its
    // furthest place: 599 + 400 across and 1099 + 300 down, in 200 dpi units. Both page sizes used
    // by make_capture do. Its levels run from 60 to 200, so the cast to a byte does not wrap.
    const int bx = at(200 + static_cast<int>(rng.below(400))), by = at(300 + static_cast<int>(rng.below(800)));
    for (int y = by; y < by + at(300); ++y)
        for (int x = bx; x < bx + at(400); ++x)
            page.at(x, y) = static_cast<std::uint8_t>(60 + 100 * (0.5 + 0.5 * std::sin(x * 0.05 / s + y * 0.03 / s)) +
                                                      40 * rng.uniform());
    return page;
}

// Bars are sized in modules so that a symbol keeps its shape at any scale: at 4 pixels a module,
// EAN-13 gets 240 pixels and the other types 160.
int bar_height(Linear type, double module) {
    return static_cast<int>(std::lround((type == Linear::Ean13 ? 60 : 40) * module));
}

}  // namespace

const char* class_name(CaptureClass c) {
    switch (c) {
        case CaptureClass::Flatbed: return "flatbed 300 dpi";
        case CaptureClass::Phone: return "phone photo";
        case CaptureClass::Bottle: return "bottle label";
        case CaptureClass::AnyAngle: return "any angle";
        case CaptureClass::Thermal: return "thermal";
        case CaptureClass::OnePixel: return "1 px at 100 dpi";
        case CaptureClass::Itf14Bearers: return "ITF-14 bearers";
        case CaptureClass::NoBarcode: return "no barcode";
        case CaptureClass::Print300: return "print 300 dpi";
        case CaptureClass::SteepPerspective: return "steep perspective";
    }
    // The switch has no default, which lets a compiler warn about an enumerator without a name.
    // Only a value outside the listed ones reaches this empty string.
    return "";
}

Capture make_capture(CaptureClass kind, std::uint32_t seed, int index) {
    // The products wrap as unsigned arithmetic, which is well defined. Mixing in the kind gives
    // the same seed and index different random choices in each class.
    SeededRandom rng(seed * 2654435761u + static_cast<std::uint32_t>(kind) * 40503u +
                     static_cast<std::uint32_t>(index) * 104729u + 7u);
    Capture c;
    c.kind = kind;
    // The index must not be negative, or the remainder would point before the table. ITF-14
    // captures ignore it here, and it then serves only to vary the seeds.
    c.type = kind == CaptureClass::Itf14Bearers ? Linear::Itf : kTypes[index % 4];
    std::string data;
    random_text(c.type, rng, kind == CaptureClass::Itf14Bearers, data, c.expected);
    if (kind == CaptureClass::NoBarcode || kind == CaptureClass::Print300) {
        // The text was drawn before this branch, so it is dropped here: the page carries no symbol
        // and there is nothing to expect. The type stays set, which still tells a caller which
        // symbology to ask for.
        c.expected.clear();
        c.page = kind == CaptureClass::NoBarcode ? print_without_barcode(rng, 1169, 1654, 200)
                                                 : print_without_barcode(rng, 2480, 3508, 300);
        fixtures::Degradation d;
        // The degradation has its own seed, which does not depend on the kind: seed 2 with index 5
        // gives 67 in every class.
        d.seed = seed * 31u + static_cast<std::uint32_t>(index);
        d.blur_sigma = 0.7;
        d.noise_sigma = 3;
        fixtures::degrade(c.page, d);
        return c;
    }
    const fixtures::ModuleMatrix symbol = fixtures::encode_linear(c.type, data);
    fixtures::Degradation d;
    d.seed = seed * 31u + static_cast<std::uint32_t>(index);
    switch (kind) {
        case CaptureClass::Flatbed:
        case CaptureClass::Itf14Bearers: {
            const double module = 3.0 + 1.5 * rng.uniform();
            c.page = blank(1181, 709, 300, 245);
            GreyPage label =
                flat_label(symbol, module, bar_height(c.type, module), 20, 245, kind == CaptureClass::Itf14Bearers);
            // The division is done on integers before the cast, so the label lands on whole pixels
            // and the homography is a plain shift that does not soften the bars.
            const float x0 = static_cast<float>((c.page.width - label.width) / 2),
                        y0 = static_cast<float>((c.page.height - label.height) / 2);
            const cv::Point2f corners[4] = {
                {x0, y0}, {x0 + label.width, y0}, {x0 + label.width, y0 + label.height}, {x0, y0 + label.height}};
            // A label as wide as the page is not placed at all, so a larger module range must
            // still leave the widest symbol narrower than the page.
            if (label.width < c.page.width) place_perspective(c.page, label, corners);
            d.rotate_deg = (rng.uniform() - 0.5) * 4;
            d.blur_sigma = 0.6 + 0.4 * rng.uniform();
            d.noise_sigma = 2 + 2 * rng.uniform();
            break;
        }
        case CaptureClass::Phone: {
            c.page = blank(1600, 1200, 300, static_cast<std::uint8_t>(90 + rng.below(60)));
            // The module size here only sets the detail of the flat label, because the homography
            // rescales it. A 492-pixel label stretched to between 640 and 1120 pixels ends up with
            // modules of about 5.2 to 9.1 pixels.
            const double module = 4.0;
            GreyPage label = flat_label(symbol, module, bar_height(c.type, module), 25, 235, false);
            const double w = c.page.width * (0.4 + 0.3 * rng.uniform());
            const double h = w * label.height / label.width;
            const double tilt = (rng.uniform() - 0.5) * 0.5;  // one side up to 25 % shorter
            const double skew = (rng.uniform() - 0.5) * 0.3;
            const double cx = c.page.width / 2.0, cy = c.page.height / 2.0;
            // The sign of tilt picks the side that recedes: 0.2 gives left 1 and right 0.8, while
            // -0.2 gives left 0.8 and right 1. The nearer side keeps its full height.
            const double left = 1 + std::min(0.0, tilt), right = 1 - std::max(0.0, tilt);
            cv::Point2f corners[4] = {
                {static_cast<float>(cx - w / 2 + skew * h), static_cast<float>(cy - h * left / 2)},
                {static_cast<float>(cx + w / 2 + skew * h), static_cast<float>(cy - h * right / 2)},
                {static_cast<float>(cx + w / 2), static_cast<float>(cy + h * right / 2)},
                {static_cast<float>(cx - w / 2), static_cast<float>(cy + h * left / 2)}};
            // The whole quadrilateral is turned by up to 8 degrees either way about the page
            // centre, after tilt and skew, so those stay relative to the label's own axes.
            const double a = (rng.uniform() - 0.5) * 16 * kPi / 180;
            for (cv::Point2f& p : corners) {
                const double x = p.x - cx, y = p.y - cy;
                p = cv::Point2f(static_cast<float>(cx + x * std::cos(a) - y * std::sin(a)),
                                static_cast<float>(cy + x * std::sin(a) + y * std::cos(a)));
            }
            place_perspective(c.page, label, corners);
            d.blur_sigma = 1.0 + 1.2 * rng.uniform();
            d.noise_sigma = 3 + 2 * rng.uniform();
            d.uneven_light = 0.3 * rng.uniform();
            d.jpeg_quality = 75 + static_cast<int>(rng.below(20));
            break;
        }
        case CaptureClass::SteepPerspective: {
            c.page = blank(1600, 1200, 300, static_cast<std::uint8_t>(90 + rng.below(60)));
            const double module = 3.0 + rng.uniform();
            GreyPage label = flat_label(symbol, module, bar_height(c.type, module), 25, 235, false);
            const double w = c.page.width * (0.45 + 0.25 * rng.uniform());
            const double h = w * label.height / label.width;
            const double tilt = (rng.uniform() - 0.5) * 1.2;  // one side up to 60 % shorter
            const double skew = (rng.uniform() - 0.5) * 0.6;
            const double cx = c.page.width / 2.0, cy = c.page.height / 2.0;
            const double left = 1 + std::min(0.0, tilt), right = 1 - std::max(0.0, tilt);
            // At the steepest tilt of 0.6 the receding side has 40 % of the height and stands at 1
            // - 0.09 = 0.91 of the half width. The corners below apply this to one side only,
            // chosen by the sign of tilt.
            const double squeeze = 0.15 * std::fabs(tilt);  // the far side also comes nearer the middle
            cv::Point2f corners[4] = {
                {static_cast<float>(cx - w / 2 * (1 - (tilt < 0 ? squeeze : 0)) + skew * h),
                 static_cast<float>(cy - h * left / 2)},
                {static_cast<float>(cx + w / 2 * (1 - (tilt > 0 ? squeeze : 0)) + skew * h),
                 static_cast<float>(cy - h * right / 2)},
                {static_cast<float>(cx + w / 2 * (1 - (tilt > 0 ? squeeze : 0))), static_cast<float>(cy + h * right / 2)},
                {static_cast<float>(cx - w / 2 * (1 - (tilt < 0 ? squeeze : 0))), static_cast<float>(cy + h * left / 2)}};
            const double a = (rng.uniform() - 0.5) * 60 * kPi / 180;
            for (cv::Point2f& p : corners) {
                const double x = p.x - cx, y = p.y - cy;
                p = cv::Point2f(static_cast<float>(cx + x * std::cos(a) - y * std::sin(a)),
                                static_cast<float>(cy + x * std::sin(a) + y * std::cos(a)));
            }
            place_perspective(c.page, label, corners);
            d.blur_sigma = 0.8 + 0.8 * rng.uniform();
            d.noise_sigma = 3 + 2 * rng.uniform();
            d.uneven_light = 0.3 * rng.uniform();
            d.jpeg_quality = 75 + static_cast<int>(rng.below(20));
            break;
        }
        case CaptureClass::Bottle: {
            c.page = blank(1200, 900, 300, static_cast<std::uint8_t>(60 + rng.below(60)));
            const double module = 4.0;
            const GreyPage label = flat_label(symbol, module, bar_height(c.type, module), 25, 240, false);
            place_on_bottle(c.page, label, rng);
            d.blur_sigma = 0.8 + 0.6 * rng.uniform();
            d.noise_sigma = 2 + 2 * rng.uniform();
            break;
        }
        case CaptureClass::AnyAngle: {
            const double module = 2.5 + 1.5 * rng.uniform();
            // The page is square, so a label has the same room whichever way it is turned.
            c.page = blank(1300, 1300, 300, 240);
            GreyPage label = flat_label(symbol, module, bar_height(c.type, module), 25, 240, false);
            const float x0 = static_cast<float>((c.page.width - label.width) / 2),
                        y0 = static_cast<float>((c.page.height - label.height) / 2);
            const cv::Point2f corners[4] = {
                {x0, y0}, {x0 + label.width, y0}, {x0 + label.width, y0 + label.height}, {x0, y0 + label.height}};
            if (label.width < c.page.width) place_perspective(c.page, label, corners);
            // Page, label and fill share the level 240, so neither the label's outline nor the
            // turned corners hint at the angle. The turn comes before degrade, so blur and noise
            // act on the turned bars.
            turn(c.page, 360 * rng.uniform(), 240);
            d.blur_sigma = 0.6 + 0.4 * rng.uniform();
            d.noise_sigma = 2 + 2 * rng.uniform();
            break;
        }
        case CaptureClass::Thermal: {
            const double module = 2.0 + 0.5 * rng.uniform();
            const auto paper = static_cast<std::uint8_t>(215 + rng.below(20));
            // The ink is set relative to this capture's paper, so the contrast stays within its
            // range whatever paper was drawn.
            const auto ink = static_cast<std::uint8_t>(paper - 20 - rng.below(40));  // 20..60 levels darker
            c.page = blank(787, 394, 200, paper);
            GreyPage label = flat_label(symbol, module, bar_height(c.type, module), ink, paper, false);
            const float x0 = static_cast<float>((c.page.width - label.width) / 2),
                        y0 = static_cast<float>((c.page.height - label.height) / 2);
            const cv::Point2f corners[4] = {
                {x0, y0}, {x0 + label.width, y0}, {x0 + label.width, y0 + label.height}, {x0, y0 + label.height}};
            if (label.width < c.page.width) place_perspective(c.page, label, corners);
            d.rotate_deg = (rng.uniform() - 0.5) * 4;
            d.blur_sigma = 0.7 + 0.3 * rng.uniform();
            d.noise_sigma = 1.5 + 1.5 * rng.uniform();
            break;
        }
        case CaptureClass::NoBarcode:
        case CaptureClass::Print300: break;  // made above
        case CaptureClass::OnePixel: {
            const double module = 1.0 + 0.25 * rng.uniform();
            c.page = blank(394, 197, 100, 240);
            // The symbol is drawn straight onto the page, without a label and homography, so bars
            // this thin are not resampled before the degradation. Their height is a fixed 60
            // pixels instead of following bar_height.
            fixtures::draw_linear_scaled(c.page, symbol, module, 60, c.page.width / 2.0, c.page.height / 2.0, 30, 240,
                                         10);
            d.rotate_deg = (rng.uniform() - 0.5) * 2;
            d.blur_sigma = 0.4;
            d.noise_sigma = 2;
            break;
        }
    }
    // This comes last because it has to act on the finished page: the background and the label's
    // edges get the same blur and noise as the bars.
    fixtures::degrade(c.page, d);
    return c;
}

}  // namespace bench_stripelon
