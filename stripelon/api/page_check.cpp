#include "api/page_check.h"

#include "common/dib.h"
#include "common/resolution.h"

namespace stripelon {

bool page_accepted(const BITMAPINFOHEADER* page) {
    if (page == nullptr) return false;
    const int depth = page->biBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) return false;
    if (page->biCompression != 0) return false;
    if (page->biWidth <= 0 || page->biHeight <= 0) return false;
    if (!common::dib_block_bytes(depth, page->biWidth, page->biHeight)) return false;
    const int res = page->biXPelsPerMeter;
    if (res != page->biYPelsPerMeter) return false;
    return res == common::kPelsPerMetre100Dpi || res == common::kPelsPerMetre200Dpi ||
           res == common::kPelsPerMetre300Dpi;
}

int dots_per_inch(int pels_per_metre) {
    if (pels_per_metre == common::kPelsPerMetre100Dpi) return 100;
    if (pels_per_metre == common::kPelsPerMetre200Dpi) return 200;
    return 300;
}

}  // namespace stripelon
