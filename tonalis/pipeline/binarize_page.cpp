#include "pipeline/fused_stages.h"
#include "pipeline/pipeline.h"
#include "pipeline/stages.h"

namespace tonalis {

cv::Mat binarize_page(const cv::Mat& grey) {
    if (grey.empty() || grey.type() != CV_8UC1) return {};
    const cv::Mat boosted = boost_contrast(grey);
    PaperTally tally;
    const cv::Mat mask = sauvola_mask_fused(boosted, kWindow, kSauvolaRange, kSauvolaK, tally);
    return binarize_against_background_fused(boosted, mask, tally, kWindow, kBackgroundK);
}

}  // namespace tonalis
