#include "literal_chain.h"

namespace tonalis {

cv::Mat binarize_reference(const cv::Mat& grey) {
    if (grey.empty() || grey.type() != CV_8UC1) return {};
    const cv::Mat boosted = boost_contrast(grey);
    const LocalStats stats = local_mean_sd(boosted, kWindow);
    const cv::Mat mask = sauvola_mask(boosted, stats, kSauvolaRange, kSauvolaK);
    if (mask.empty()) return {};
    return binarize_against_background(boosted, mask, kWindow, kBackgroundK);
}

}  // namespace tonalis
