// The worker of every decode export.
#pragma once

#include "stripelon.h"

namespace stripelon {

struct DecodeRequest {
    BITMAPINFOHEADER* page;
    int unit;
    int pos_x, pos_y, size_w, size_h;
    int barcode_type;
    int max_buffer_size;
    char* codeline;
    BarRegion** regions;  // may be null: the list is then released here
    int* direction;
};

// Selects the regions (automatic, whole page or the caller's), decodes
// each, appends the texts to the codeline and hands back the list of the
// regions that decoded. Result codes as in stripelon.h.
int decode_image(const DecodeRequest& request);

// The grey thresholds tried for a slice of the given depth, ascending.
struct ThresholdSweep {
    int first;
    int last;
    int step;
};
ThresholdSweep threshold_sweep(int depth);

}  // namespace stripelon
