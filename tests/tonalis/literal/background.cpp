#include <opencv2/imgproc.hpp>

#include "literal_chain.h"
#include "pipeline/background_rules.h"

namespace tonalis {

cv::Mat binarize_against_background(const cv::Mat& grey, const cv::Mat& mask, int window, double k2) {
    if (grey.empty() || mask.empty() || grey.size() != mask.size()) return {};

    // Mean grey of the paper pixels.
    cv::Mat paper;
    cv::bitwise_and(grey, mask, paper);
    const std::uint8_t paper_mean = truncated_mean(cv::sum(paper)[0], cv::countNonZero(mask));

    // Background estimate: paper keeps its grey, ink takes the paper mean.
    cv::Mat ink_mask;
    cv::bitwise_not(mask, ink_mask);
    cv::Mat ink_fill;
    cv::bitwise_and(ink_mask, cv::Scalar(paper_mean), ink_fill);
    cv::Mat estimate8;
    cv::addWeighted(ink_fill, 1, paper, 1, 0, estimate8);

    cv::Mat background;
    estimate8.convertTo(background, CV_64F);
    // A Gaussian of the sigma derived from the size (1.7 for 9 x 9). The
    // sigma is passed explicitly: given 0, OpenCV 4 no longer derives it for
    // a 9 x 9 kernel but substitutes a fixed table of binomial-like weights
    // (4, 13, 30, 51, 60, ... / 256), a different surface.
    const double sigma = gaussian_sigma(window);
    cv::GaussianBlur(background, background, cv::Size(window, window), sigma, sigma, cv::BORDER_REFLECT_101);

    // Mean contrast of the ink pixels against the background.
    cv::Mat background8;
    background.convertTo(background8, CV_8U);
    cv::Mat contrast;
    cv::subtract(background8, grey, contrast);
    cv::Mat ink_contrast;
    cv::bitwise_and(ink_mask, contrast, ink_contrast);
    const std::uint8_t ink_mean = truncated_mean(cv::sum(ink_contrast)[0], cv::countNonZero(ink_mask));

    cv::Mat threshold;
    if (paper_mean == 0) {
        threshold = cv::Mat::zeros(grey.size(), CV_8U);
    } else {
        cv::Mat threshold64 = background * background_factor(paper_mean, ink_mean, k2);
        threshold64.convertTo(threshold, CV_8U);
    }
    cv::Mat result;
    cv::compare(grey, threshold, result, cv::CMP_GT);
    return result;
}

}  // namespace tonalis
