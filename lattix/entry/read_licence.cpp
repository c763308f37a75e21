#include "entry/read_licence.h"

#include "common/locator.h"
#include "decode/candidate_loop.h"
#include "front/page_grey.h"
#include "lattix.h"

namespace lattix {

int read_licence(const BITMAPINFOHEADER* page, char* text, short* textLength, short* corrected,
                 bool /*second_chance*/) {
    const common::GreyImagePtr grey = grey_page(page);
    if (!grey) return LATTIX_NO_MEMORY;
    const double mean = mean_grey(*grey);

    common::CandidateRectangle rectangles[common::kMaxLocatorCandidates];
    const int found = common::locate_candidates(common::pdf417_locator_parameters(page->biYPelsPerMeter), *grey,
                                                rectangles, common::kMaxLocatorCandidates);
    if (found <= 0) return LATTIX_NO_CANDIDATE;
    return read_candidates(*grey, mean, rectangles, found, text, textLength, corrected);
}

}  // namespace lattix
