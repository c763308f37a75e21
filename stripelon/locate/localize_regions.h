// Automatic localization: candidate barcode regions of a whole page, found
// by the shared edge-cluster locator with this library's settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/grey_image.h"
#include "common/locator/locator.h"
#include "stripelon.h"

namespace stripelon {

// Bytes for a grey copy of a page that grow as needed and may be kept for
// the next page. Growing reports running out of memory instead of throwing.
class PageStorage {
public:
    // At least `bytes` bytes (their old contents not kept); false when
    // memory runs out, the bytes held before then kept.
    bool hold(std::size_t bytes);
    std::uint8_t* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};

// Fills `storage` with the page at its own depth, common::kPageValues (the
// palette index for 1, 4 and 8 bits, (B + G + R) / 3 for 24 and 32 bits),
// and points `grey` at it: levels 2, 16 or 256, rows in storage order.
// An 8-bit page needs no copy: `grey` then reads its padded rows in place
// and is valid while the page is. `grey` is valid while `storage` is.
// False when memory runs out or the page cannot be read.
bool fill_page_grey_image(const BITMAPINFOHEADER* page, PageStorage& storage, common::GreyView& grey);

// Regions for the rectangles, in the order given, plus the closing record:
// x = x0, y = y0, width = min(x1 - x0 + 1, 2048), height = min(y1 - y0 + 1,
// 256). Allocated with platform::global_alloc (release with
// STP_FreeRegion); null when the list cannot be allocated.
BarRegion* regions_from_rectangles(const common::CandidateRectangle* rectangles, int count);

// The region list for a barcode type (any type selects the minimum number
// of strokes a cluster needs). The list may hold only the closing record;
// null only when the list itself cannot be allocated.
//
// The grey copy of the page lives in a buffer of the calling thread that
// the next call on that thread reuses: a fresh page-sized block costs more
// than the localization itself (the system must fault in and clear its
// pages each time), and a buffer per thread keeps concurrent calls apart.
BarRegion* localize_regions(const BITMAPINFOHEADER* page, int barcode_type);

// The largest page copy the fine localization makes, in pixels.
inline constexpr std::int64_t kMaxFinePagePixels = std::int64_t{32} << 20;

// The regions of localize_regions found on a copy of the page twice as
// wide (each added column halfway between its neighbours, the x
// resolution doubled) and mapped back to the page: bars and spaces of one
// pixel each cancel in the locator's edge response, and stand apart at two
// pixels. Only for pages of 256 grey levels (8, 24 or 32 bits) whose copy
// holds at most kMaxFinePagePixels; null otherwise or when memory runs out.
BarRegion* localize_regions_fine(const BITMAPINFOHEADER* page, int barcode_type);

}  // namespace stripelon
