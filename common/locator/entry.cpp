// The two users' entry points into the locator.
#include "common/locator/config.h"
#include "common/locator/locator.h"

namespace common {

// An unlisted type is no error: it falls to 9, the lowest of the four minimums.
int barcode_min_segments(int barcode_type) {
    switch (barcode_type) {
        case 51: return 15;
        case 52: return 10;
        case 53: return 12;
        default: return 9;
    }
}

// Returns how many rectangles were written, at most capacity; 0 also stands for rejected arguments
// or memory that ran out.
int locate_candidates(const LocatorParameters& parameters, const GreyView& page, CandidateRectangle* out,
                      int capacity) {
    // Built before locate_with_config checks the page, so page.height may still be below 3 here.
    return locate_with_config(pdf417_locator_config(parameters, page.height), page, out, capacity);
}

// A small capacity cuts the list only after sorting, so out receives the first rectangles in that
// order.
int locate_barcode_regions(const GreyView& page, std::int32_t x_resolution, std::int32_t y_resolution, int min_segments,
                           CandidateRectangle* out, int capacity, int max_candidates) {
    return locate_with_config(
        barcode_locator_config(x_resolution, y_resolution, min_segments, max_candidates, page.height), page, out,
        capacity);
}

}  // namespace common
