#include "test_pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <opencv2/imgproc.hpp>

namespace tonalis_test {

std::vector<std::uint8_t> grey_dib(const cv::Mat& grey, int pels_per_metre, long long size_image, std::size_t extra) {
    const std::size_t stride = (static_cast<std::size_t>(grey.cols) + 3) / 4 * 4;
    const std::size_t rows = stride * static_cast<std::size_t>(grey.rows);
    std::vector<std::uint8_t> block(1064 + rows + extra, 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = grey.cols;
    h.biHeight = grey.rows;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biSizeImage = static_cast<std::uint32_t>(size_image < 0 ? rows : size_image);
    h.biXPelsPerMeter = pels_per_metre;
    h.biYPelsPerMeter = pels_per_metre;
    std::memcpy(block.data(), &h, sizeof h);
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD q{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0};
        std::memcpy(block.data() + 40 + 4 * i, &q, 4);
    }
    for (int y = 0; y < grey.rows; ++y) {
        std::memcpy(block.data() + 1064 + y * stride, grey.ptr<std::uint8_t>(y), static_cast<std::size_t>(grey.cols));
    }
    return block;
}

cv::Mat unpack_1bit(const BITMAPINFOHEADER* dib) {
    const int width = dib->biWidth;
    const int height = dib->biHeight;
    const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const auto* rows = reinterpret_cast<const std::uint8_t*>(dib) + 48;
    cv::Mat out(height, width, CV_8UC1);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = rows + y * stride;
        for (int x = 0; x < width; ++x) {
            out.at<std::uint8_t>(y, x) = (line[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        }
    }
    return out;
}

cv::Mat clean_text_page(int width, int height, int dpi, std::uint32_t seed) {
    cv::Mat page(height, width, CV_8UC1, cv::Scalar(255));
    std::mt19937 random(seed);
    const char* words[] = {"licence",      "DRIVER",      "Class B",   "expires", "2031-04-17",
                           "NAME",         "address",     "Street 12", "height",  "EYES BRN",
                           "restrictions", "endorsement", "ISSUED",    "donor",   "0123456789"};
    // About 10-point type: a cap height of 0.1 inch.
    const double scale = dpi / 300.0 * 1.1;
    const int thickness = std::max(1, dpi / 100);
    const int line_step = std::max(8, dpi / 5);
    const int fonts[] = {cv::FONT_HERSHEY_SIMPLEX, cv::FONT_HERSHEY_DUPLEX, cv::FONT_HERSHEY_COMPLEX};
    for (int y = line_step; y < height - line_step / 3; y += line_step) {
        int x = dpi / 10;
        while (x < width - dpi / 2) {
            const std::string word = words[random() % std::size(words)];
            const int font = fonts[random() % std::size(fonts)];
            int baseline = 0;
            const cv::Size size = cv::getTextSize(word, font, scale, thickness, &baseline);
            if (x + size.width >= width - dpi / 10) break;
            cv::putText(page, word, cv::Point(x, y), font, scale, cv::Scalar(0), thickness, cv::LINE_AA);
            x += size.width + size.height;
        }
    }
    return page;
}

cv::Mat uneven_scan(const cv::Mat& clean, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const double w = clean.cols;
    const double h = clean.rows;
    // The stain: a disc a fifth of the page's short side across.
    const double stain_x = w * (0.3 + 0.4 * unit(random));
    const double stain_y = h * (0.3 + 0.4 * unit(random));
    const double stain_r = std::min(w, h) * 0.1;
    cv::Mat scan(clean.size(), CV_32FC1);
    for (int y = 0; y < clean.rows; ++y) {
        for (int x = 0; x < clean.cols; ++x) {
            // Paper 235 under full light, ink 40; light falls to 55 %
            // towards the far corner.
            const double ink = 1.0 - clean.at<std::uint8_t>(y, x) / 255.0;
            double value = 235 - ink * 195;
            const double light = 1.0 - 0.45 * (x / w + y / h) / 2.0;
            value *= light;
            const double d = std::hypot(x - stain_x, y - stain_y) / stain_r;
            if (d < 1) value *= 0.75 + 0.25 * d * d;  // darker in the stain's middle
            scan.at<float>(y, x) = static_cast<float>(value);
        }
    }
    cv::GaussianBlur(scan, scan, cv::Size(0, 0), 0.7);
    cv::Mat noise(clean.size(), CV_32FC1);
    cv::theRNG().state = seed;
    cv::randn(noise, 0, 4);
    scan += noise;
    cv::Mat out;
    scan.convertTo(out, CV_8U);
    return out;
}

cv::Mat random_page(int width, int height, std::uint32_t seed) {
    cv::Mat page(height, width, CV_8UC1);
    cv::RNG rng(seed);
    rng.fill(page, cv::RNG::UNIFORM, 0, 256);
    return page;
}

}  // namespace tonalis_test
