#include <opencv2/imgproc.hpp>

#include "literal_chain.h"

namespace tonalis {

cv::Mat boost_contrast(const cv::Mat& grey) {
    // The 5 x 5 maximum; the default morphology border value never wins a
    // maximum, so pixels outside the image do not count.
    const cv::Mat kernel = cv::Mat::ones(kDilationSize, kDilationSize, CV_8U);
    // One image holds the maximum, then the lift, then the result: the
    // element-wise operations work in place.
    cv::Mat image;
    cv::dilate(grey, image, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    // lift = 0.2 * maximum - 0.2 * grey, rounded and saturated to 8 bits.
    cv::addWeighted(image, kBoostWeight, grey, -kBoostWeight, 0, image);
    // grey - lift, saturated at 0.
    cv::subtract(grey, image, image);
    return image;
}

}  // namespace tonalis
