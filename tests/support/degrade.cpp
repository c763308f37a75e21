// Scanner-like degradations of a page, applied in the order a real capture
// would produce them: placement (rotation, turn), optics (blur), lighting,
// sensor noise and finally lossy compression.
#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support/fixtures.h"
#include "support/seeded_random.h"

namespace fixtures {
namespace {

std::uint8_t clamp_grey(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

cv::Mat as_mat(GreyPage& page) { return cv::Mat(page.height, page.width, CV_8UC1, page.pixels.data()); }

void rotate(GreyPage& page, double degrees) {
    cv::Mat src = as_mat(page).clone();
    cv::Mat dst = as_mat(page);
    const cv::Point2f centre(static_cast<float>(page.width) / 2.0f, static_cast<float>(page.height) / 2.0f);
    const cv::Mat m = cv::getRotationMatrix2D(centre, degrees, 1.0);
    cv::warpAffine(src, dst, m, src.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
}

void turn_180(GreyPage& page) { std::reverse(page.pixels.begin(), page.pixels.end()); }

void blur(GreyPage& page, double sigma) {
    cv::Mat m = as_mat(page);
    cv::Mat out;
    cv::GaussianBlur(m, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
    out.copyTo(m);
}

// Darkening towards one corner (picked by the seed): the corner keeps
// 1 - amount of its light, the opposite corner all of it.
void uneven_light(GreyPage& page, double amount, SeededRandom& rng) {
    const std::uint32_t corner = rng.below(4);
    const double cx = corner & 1 ? page.width - 1 : 0;
    const double cy = corner & 2 ? page.height - 1 : 0;
    const double diagonal = std::hypot(page.width, page.height);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const double t = std::min(1.0, std::hypot(x - cx, y - cy) / diagonal);
            page.at(x, y) = clamp_grey(page.at(x, y) * (1.0 - amount * (1.0 - t)));
        }
}

void contrast(GreyPage& page, double factor) {
    for (auto& v : page.pixels) v = clamp_grey(128.0 + (v - 128.0) * factor);
}

void noise(GreyPage& page, double sigma, SeededRandom& rng) {
    for (auto& v : page.pixels) v = clamp_grey(v + sigma * rng.normal());
}

void jpeg_round_trip(GreyPage& page, int quality) {
    std::vector<std::uint8_t> bytes;
    if (!cv::imencode(".jpg", as_mat(page), bytes, {cv::IMWRITE_JPEG_QUALITY, std::clamp(quality, 1, 100)})) return;
    const cv::Mat decoded = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
    if (decoded.rows == page.height && decoded.cols == page.width) decoded.copyTo(as_mat(page));
}

}  // namespace

void degrade(GreyPage& page, const Degradation& how) {
    if (page.width < 1 || page.height < 1) return;
    SeededRandom rng(how.seed);
    if (how.rotate_deg != 0) rotate(page, how.rotate_deg);
    if (how.turn_180) turn_180(page);
    if (how.blur_sigma > 0) blur(page, how.blur_sigma);
    if (how.uneven_light > 0) uneven_light(page, std::min(how.uneven_light, 1.0), rng);
    if (how.contrast != 1) contrast(page, how.contrast);
    if (how.noise_sigma > 0) noise(page, how.noise_sigma, rng);
    if (how.jpeg_quality > 0) jpeg_round_trip(page, how.jpeg_quality);
}

}  // namespace fixtures
