#include <opencv2/imgproc.hpp>

#include "literal_chain.h"

namespace tonalis {

LocalStats local_mean_sd(const cv::Mat& grey, int window) {
    LocalStats stats;
    if (grey.empty() || window < 1) return stats;
    cv::Mat values;
    grey.convertTo(values, CV_64F);
    const cv::Mat kernel = cv::Mat::ones(window, window, CV_64F) * (1.0 / window) * (1.0 / window);
    cv::filter2D(values, stats.mean, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    cv::Mat squares;
    cv::pow(values, 2, squares);
    cv::Mat mean_of_squares;
    cv::filter2D(squares, mean_of_squares, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    cv::Mat squared_mean;
    cv::pow(stats.mean, 2, squared_mean);
    cv::Mat variance = mean_of_squares - squared_mean;
    // The filters work through the Fourier domain: a flat window can leave
    // a variance of -1e-12 or so, whose root would be NaN.
    cv::max(variance, 0.0, variance);
    cv::pow(variance, 0.5, stats.deviation);
    return stats;
}

}  // namespace tonalis
