// The card is drawn at four pixels per module, smoothed as much as the
// camera's sampling will shrink it, and projected into the scene through
// the homography of a pinhole camera looking at the tilted card; light,
// blur, noise and compression follow in the order a phone applies them.
#include "lattix/photo/photo_capture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support/seeded_random.h"

namespace lattix_photo {
namespace {

using fixtures::SeededRandom;

constexpr double kPi = 3.14159265358979323846;
constexpr int kCardModulePx = 4;
constexpr double kCardWidthMm = 85.6, kCardHeightMm = 54.0;

double radians(double deg) { return deg * kPi / 180; }

// The card with the symbol in its lower half and lines of small print
// above it, and where the symbol lies on it.
struct Card {
    cv::Mat grey;
    cv::Rect2d symbol;
};

Card draw_card(const fixtures::ModuleMatrix& symbol, SeededRandom& rng) {
    // Modules of about a third of a millimetre, fewer when the symbol would
    // not fit the card's width.
    const double module_mm = std::min(0.33, 78.0 / symbol.cols);
    const double px_per_mm = kCardModulePx / module_mm;
    const int width = static_cast<int>(kCardWidthMm * px_per_mm), height = static_cast<int>(kCardHeightMm * px_per_mm);
    const int paper = 200 + static_cast<int>(rng.below(45));
    Card card;
    card.grey = cv::Mat(height, width, CV_8UC1, cv::Scalar(paper));
    const int sw = symbol.cols * kCardModulePx, sh = symbol.rows * 3 * kCardModulePx;
    const int left = (width - sw) / 2, top = std::min(height - sh - 4, static_cast<int>(height * 0.58) - sh / 2);
    const int ink = 10 + static_cast<int>(rng.below(40));
    for (int r = 0; r < symbol.rows; ++r)
        for (int c = 0; c < symbol.cols; ++c)
            if (symbol.at(r, c))
                cv::rectangle(
                    card.grey,
                    cv::Rect(left + c * kCardModulePx, top + r * 3 * kCardModulePx, kCardModulePx, 3 * kCardModulePx),
                    cv::Scalar(ink), cv::FILLED);
    // Lines of words above the symbol, as licence backs carry.
    const int line_h = static_cast<int>(1.6 * px_per_mm);
    for (int y = static_cast<int>(3 * px_per_mm); y + line_h < top - line_h; y += 2 * line_h) {
        int x = static_cast<int>(4 * px_per_mm);
        while (x < width - 8 * px_per_mm) {
            const int word = static_cast<int>((3 + 8 * rng.uniform()) * px_per_mm);
            cv::rectangle(card.grey, cv::Rect(x, y, word, line_h), cv::Scalar(60 + rng.below(80)), cv::FILLED);
            x += word + static_cast<int>(1.5 * px_per_mm);
        }
    }
    card.symbol = cv::Rect2d(left, top, sw, sh);
    return card;
}

// A desk: a gradient of light, and with clutter, papers, objects and
// print lying about.
cv::Mat draw_scene(int width, int height, bool clutter, SeededRandom& rng) {
    cv::Mat scene(height, width, CV_8UC1);
    const double a = 60 + 120 * rng.uniform(), b = 60 + 120 * rng.uniform();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = scene.ptr<std::uint8_t>(y);
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<std::uint8_t>(a + (b - a) * (x + y) / static_cast<double>(width + height));
    }
    if (!clutter) return scene;
    const int objects = 6 + static_cast<int>(rng.below(8));
    for (int i = 0; i < objects; ++i) {
        const cv::Point centre(static_cast<int>(rng.uniform() * width), static_cast<int>(rng.uniform() * height));
        const cv::Size half(static_cast<int>((0.05 + 0.2 * rng.uniform()) * width),
                            static_cast<int>((0.05 + 0.2 * rng.uniform()) * height));
        const double angle = 360 * rng.uniform();
        const cv::Scalar grey(rng.below(256));
        if (i % 3 == 0) {
            cv::ellipse(scene, centre, half, angle, 0, 360, grey, cv::FILLED);
        } else {
            const cv::RotatedRect box(centre, cv::Size2f(2.0f * half.width, 2.0f * half.height),
                                      static_cast<float>(angle));
            cv::Point2f p[4];
            box.points(p);
            std::vector<cv::Point> poly(p, p + 4);
            cv::fillConvexPoly(scene, poly, grey);
            // Print on a paper: rows of dark strokes along its edge.
            if (i % 3 == 1)
                for (int k = 1; k < 8; ++k) {
                    const cv::Point2f from = p[0] + (p[1] - p[0]) * (k / 8.0f);
                    const cv::Point2f to = from + (p[3] - p[0]) * 0.8f;
                    cv::line(scene, from, to, cv::Scalar(rng.below(90)), 1 + static_cast<int>(rng.below(3)));
                }
        }
    }
    return scene;
}

// Where the card's pixels land in the photo: the card centred at `at`,
// tilted about an axis in its plane, turned in the image plane, at the
// distance that gives `scale` photo pixels per card pixel at its centre.
cv::Mat card_homography(const cv::Size& card, const cv::Point2d& at, double scale, const PhotoCapture& how,
                        double focal, const cv::Point2d& principal) {
    const double tilt = radians(how.tilt_deg), axis = radians(how.tilt_axis_deg), turn = radians(how.turn_deg);
    // Rotation about the unit axis (cos axis, sin axis, 0) by tilt (Rodrigues), then about z by turn.
    const double ux = std::cos(axis), uy = std::sin(axis), c = std::cos(tilt), s = std::sin(tilt);
    const cv::Matx33d tilt_m(c + ux * ux * (1 - c), ux * uy * (1 - c), uy * s,   //
                             ux * uy * (1 - c), c + uy * uy * (1 - c), -ux * s,  //
                             -uy * s, ux * s, c);
    const cv::Matx33d turn_m(std::cos(turn), -std::sin(turn), 0, std::sin(turn), std::cos(turn), 0, 0, 0, 1);
    const cv::Matx33d r = turn_m * tilt_m;
    const double z0 = focal / scale;
    const cv::Vec3d t((at.x - principal.x) * z0 / focal, (at.y - principal.y) * z0 / focal, z0);
    std::vector<cv::Point2f> from, to;
    for (const cv::Point2d q : {cv::Point2d(0, 0), cv::Point2d(card.width, 0), cv::Point2d(card.width, card.height),
                                cv::Point2d(0, card.height)}) {
        const cv::Vec3d p = r * cv::Vec3d(q.x - card.width / 2.0, q.y - card.height / 2.0, 0) + t;
        from.emplace_back(static_cast<float>(q.x), static_cast<float>(q.y));
        to.emplace_back(static_cast<float>(focal * p[0] / p[2] + principal.x),
                        static_cast<float>(focal * p[1] / p[2] + principal.y));
    }
    return cv::getPerspectiveTransform(from, to);
}

cv::Point2d project(const cv::Mat& h, const cv::Point2d& p) {
    std::vector<cv::Point2d> in{p}, out;
    cv::perspectiveTransform(in, out, h);
    return out[0];
}

}  // namespace

Photo take_photo(const PhotoCapture& how) {
    Photo out;
    SeededRandom rng(how.seed * 2654435761u + 17);
    out.data = fixtures::licence_data(how.bytes, how.seed);
    const fixtures::ModuleMatrix symbol = fixtures::encode_pdf417({out.data, how.ec_level, how.data_columns});
    if (symbol.rows == 0) {
        out.error = symbol.error;
        return out;
    }
    const int width = static_cast<int>(std::sqrt(how.megapixels * 1e6 * 4 / 3));
    const int height = width * 3 / 4;
    Card card = draw_card(symbol, rng);
    const double scale = how.module_px / kCardModulePx;
    if (how.bow_modules != 0) {
        // Warped print: each column of the card shifted down along a half
        // sine across the card's width, so that the rows bow.
        cv::Mat from_x(card.grey.size(), CV_32F), from_y(card.grey.size(), CV_32F);
        const double amplitude = how.bow_modules * kCardModulePx;
        for (int y = 0; y < card.grey.rows; ++y)
            for (int x = 0; x < card.grey.cols; ++x) {
                from_x.at<float>(y, x) = static_cast<float>(x);
                from_y.at<float>(y, x) =
                    static_cast<float>(y - amplitude * std::sin(kPi * x / static_cast<double>(card.grey.cols)));
            }
        cv::Mat bowed;
        cv::remap(card.grey, bowed, from_x, from_y, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        card.grey = bowed;
    }
    // Smoothed as much as the camera's sampling shrinks it.
    cv::GaussianBlur(card.grey, card.grey, cv::Size(), 0.45 / scale);

    cv::Mat scene = draw_scene(width, height, how.clutter, rng);
    const double focal = width;  // about 53 degrees across
    const cv::Point2d principal(width / 2.0, height / 2.0);
    // The symbol's centre somewhere in the middle half of the photo.
    const cv::Point2d at(width * (0.35 + 0.3 * rng.uniform()), height * (0.35 + 0.3 * rng.uniform()));
    const cv::Point2d symbol_centre(card.symbol.x + card.symbol.width / 2, card.symbol.y + card.symbol.height / 2);
    // The card's centre placed so that the symbol's centre lands near `at`.
    const cv::Point2d offset = (cv::Point2d(card.grey.cols / 2.0, card.grey.rows / 2.0) - symbol_centre) * scale;
    const cv::Mat h = card_homography(card.grey.size(), at + offset, scale, how, focal, principal);
    // A module's outer corner lies half a card pixel before the centre of
    // its first pixel.
    const cv::Matx33d to_card(kCardModulePx, 0, card.symbol.x - 0.5, 0, kCardModulePx, card.symbol.y - 0.5, 0, 0, 1);
    const cv::Matx33d module_map = cv::Matx33d(h) * to_card;
    for (int k = 0; k < 9; ++k)
        out.module_to_page[static_cast<std::size_t>(k)] = module_map(k / 3, k % 3) / module_map(2, 2);
    out.symbol_modules = symbol.cols;
    out.symbol_rows = symbol.rows;
    cv::Mat warped, mask;
    cv::warpPerspective(card.grey, warped, h, scene.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    cv::warpPerspective(cv::Mat(card.grey.size(), CV_8UC1, cv::Scalar(255)), mask, h, scene.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT);
    cv::Mat photo(scene.size(), CV_32F);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float m = mask.at<std::uint8_t>(y, x) / 255.0f;
            photo.at<float>(y, x) = m * warped.at<std::uint8_t>(y, x) + (1 - m) * scene.at<std::uint8_t>(y, x);
        }

    // The symbol's extent in the photo, for placing light on it.
    const cv::Point2d c0 = project(h, symbol_centre);
    const cv::Point2d c1 = project(h, symbol_centre + cv::Point2d(card.symbol.width / 2, 0));
    const double half_width = std::hypot(c1.x - c0.x, c1.y - c0.y);
    if (how.shadow > 0) {
        // A soft band across the symbol, about a third of its width, at any angle.
        const double a = kPi * rng.uniform(), nx = std::cos(a), ny = std::sin(a);
        const double centre = (c0.x * nx + c0.y * ny) + half_width * (rng.uniform() - 0.5);
        const double band = half_width * (0.4 + 0.4 * rng.uniform()), soft = band * 0.3;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double d = std::fabs(x * nx + y * ny - centre);
                const double inside = std::clamp((band / 2 + soft - d) / soft, 0.0, 1.0);
                photo.at<float>(y, x) *= static_cast<float>(1 - how.shadow * inside);
            }
    }
    if (how.glare > 0) {
        // A highlight off the symbol's centre, saturating its core.
        const cv::Point2d g =
            c0 + cv::Point2d((rng.uniform() - 0.5) * half_width, (rng.uniform() - 0.5) * half_width * 0.4);
        const double sigma = half_width * (0.12 + 0.12 * rng.uniform());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double r2 = ((x - g.x) * (x - g.x) + (y - g.y) * (y - g.y)) / (2 * sigma * sigma);
                if (r2 < 12) photo.at<float>(y, x) += static_cast<float>(how.glare * 400 * std::exp(-r2));
            }
    }
    cv::min(photo, 255.0f, photo);
    if (how.defocus_sigma > 0) cv::GaussianBlur(photo, photo, cv::Size(), how.defocus_sigma);
    if (how.motion_px > 0) {
        const int n = static_cast<int>(std::ceil(how.motion_px)) | 1;
        cv::Mat kernel = cv::Mat::zeros(n, n, CV_32F);
        const double a = radians(how.motion_deg);
        for (int k = 0; k < 8 * n; ++k) {
            const double t = (k / (8.0 * n - 1) - 0.5) * how.motion_px;
            const int x = static_cast<int>(std::lround(n / 2 + t * std::cos(a)));
            const int y = static_cast<int>(std::lround(n / 2 + t * std::sin(a)));
            if (x >= 0 && y >= 0 && x < n && y < n) kernel.at<float>(y, x) += 1;
        }
        kernel /= cv::sum(kernel)[0];
        cv::filter2D(photo, photo, -1, kernel);
    }
    if (how.noise_sigma > 0) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) photo.at<float>(y, x) += static_cast<float>(how.noise_sigma * rng.normal());
    }
    cv::Mat grey;
    photo.convertTo(grey, CV_8UC1);
    if (how.jpeg_quality > 0) {
        std::vector<std::uint8_t> bytes;
        cv::imencode(".jpg", grey, bytes, {cv::IMWRITE_JPEG_QUALITY, how.jpeg_quality});
        grey = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
    }
    out.page.width = grey.cols;
    out.page.height = grey.rows;
    out.page.dpi = 300;
    out.page.pixels.assign(grey.data, grey.data + grey.total());
    out.dib = fixtures::to_dib(out.page, 8);
    return out;
}

}  // namespace lattix_photo
