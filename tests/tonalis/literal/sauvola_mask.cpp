#include "literal_chain.h"

namespace tonalis {

cv::Mat sauvola_mask(const cv::Mat& grey, const LocalStats& stats, double range, double k) {
    if (grey.empty() || stats.mean.empty() || stats.deviation.empty()) return {};
    // mean * (deviation * k / R + (1 - k))
    cv::Mat factor;
    stats.deviation.convertTo(factor, CV_64F, k / range, 1 - k);
    cv::Mat threshold64;
    cv::multiply(stats.mean, factor, threshold64, 1);
    cv::Mat threshold;
    threshold64.convertTo(threshold, CV_8U);
    cv::Mat mask;
    cv::compare(grey, threshold, mask, cv::CMP_GT);
    return mask;
}

}  // namespace tonalis
