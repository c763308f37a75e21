#include "api/page_check.h"

#include <cstdint>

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
    // A filled-in biSizeImage is the size of the block's rows: one smaller
    // than the rows the header declares means the block really is shorter,
    // and reading its rows would run past its end.
    const auto rows_bytes = static_cast<std::uint64_t>(common::row_stride(depth, page->biWidth)) *
                            static_cast<std::uint64_t>(page->biHeight);
    if (page->biSizeImage != 0 && page->biSizeImage < rows_bytes) return false;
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
