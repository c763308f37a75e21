#include "api/page_check.h"

#include "common/dib.h"

namespace stripelon {

bool page_accepted(const BITMAPINFOHEADER* page) {
    if (page == nullptr) return false;
    const int depth = page->biBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) return false;
    if (page->biCompression != 0) return false;
    if (page->biWidth <= 0 || page->biHeight <= 0) return false;
    if (!common::dib_block_bytes(depth, page->biWidth, page->biHeight)) return false;
    const int res = page->biXPelsPerMeter;
    return res == page->biYPelsPerMeter && (res == 3937 || res == 7874 || res == 11811);
}

int dots_per_inch(int pels_per_metre) {
    return pels_per_metre == 3937 ? 100 : pels_per_metre == 7874 ? 200 : 300;
}

}  // namespace stripelon
