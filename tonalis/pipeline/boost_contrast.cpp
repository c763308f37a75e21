#include <opencv2/imgproc.hpp>

#include "pipeline/stages.h"

namespace tonalis {

cv::Mat boost_contrast(const cv::Mat& grey) {
    // The 5 x 5 maximum; the default morphology border value never wins a
    // maximum, so pixels outside the image do not count.
    const cv::Mat kernel = cv::Mat::ones(kDilationSize, kDilationSize, CV_8U);
    cv::Mat maximum;
    cv::dilate(grey, maximum, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
               cv::morphologyDefaultBorderValue());
    // 0.2 * maximum - 0.2 * grey, rounded and saturated to 8 bits.
    cv::Mat lift;
    cv::addWeighted(maximum, kBoostWeight, grey, -kBoostWeight, 0, lift);
    cv::Mat boosted;
    cv::subtract(grey, lift, boosted);
    return boosted;
}

}  // namespace tonalis
