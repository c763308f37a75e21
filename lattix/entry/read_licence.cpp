#include "entry/read_licence.h"

#include <algorithm>

#include "common/locator/locator.h"
#include "decode/candidate_loop.h"
#include "front/page_grey.h"
#include "lattix.h"
#include "second_chance/second_chance.h"

namespace lattix {

int read_licence(const BITMAPINFOHEADER* page, char* text, short* textLength, short* corrected, bool second_chance,
                 LattixSymbolInfo* info) {
    const common::GreyImagePtr grey = grey_page(page);
    if (!grey) return LATTIX_NO_MEMORY;
    const double mean = mean_grey(*grey);

    common::CandidateRectangle rectangles[common::kMaxLocatorCandidates];
    const int found = common::locate_candidates(common::pdf417_locator_parameters(page->biYPelsPerMeter), *grey,
                                                rectangles, common::kMaxLocatorCandidates);
    const int status = found > 0 ? read_candidates(*grey, mean, rectangles, found, text, textLength, corrected, info)
                                 : LATTIX_NO_CANDIDATE;
    if (status == 0 || !second_chance) return status;
    const short first_corrected = *corrected;
    if (read_second_chance(*grey, page->biYPelsPerMeter, rectangles, std::max(found, 0), text, textLength, corrected,
                           {}, info) == 0)
        return 0;
    *corrected = first_corrected;
    return status;
}

}  // namespace lattix
