#include "locate/localize_regions.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "common/dib.h"
#include "common/grey_conversion.h"
#include "platform/heap.h"
#include "scan/edge_table.h"
#include "scan/fine_slice.h"

namespace stripelon {

bool PageStorage::hold(std::size_t bytes) {
    if (bytes <= size_) return true;
    std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[bytes]);
    if (!grown) return false;
    bytes_ = std::move(grown);
    size_ = bytes;
    return true;
}

bool fill_page_grey_image(const BITMAPINFOHEADER* page, PageStorage& storage, common::GreyView& grey) {
    if (page == nullptr) return false;
    const int depth = page->biBitCount;
    const std::uint8_t* rows = common::pixel_rows(page);
    if (rows == nullptr || page->biWidth < 1 || page->biHeight < 1) return false;
    const auto cols = static_cast<std::size_t>(page->biWidth);
    const auto height = static_cast<std::size_t>(page->biHeight);
    // The grey image counts its pixels in 32 bits, like the locator does.
    if (cols * height > static_cast<std::size_t>(INT32_MAX)) return false;
    const std::int64_t stride = common::row_stride(depth, page->biWidth);
    if (depth == 8 && stride >= page->biWidth && stride <= INT32_MAX) {
        // 8-bit rows hold the grey values already: they are read in place.
        grey = common::GreyView{rows, page->biHeight, page->biWidth, 256, 255, static_cast<std::int32_t>(stride)};
        return true;
    }
    if (!storage.hold(cols * height)) return false;
    const int levels = common::grey_levels(depth, common::kPageValues);
    grey = common::GreyView{storage.data(), page->biHeight, page->biWidth, levels, levels - 1};
    return common::fill_grey_pixels(page, common::kPageValues, storage.data(), storage.size());
}

BarRegion* regions_from_rectangles(const common::CandidateRectangle* rectangles, int count) {
    count = std::max(count, 0);
    auto* list =
        static_cast<BarRegion*>(platform::global_alloc((static_cast<std::size_t>(count) + 1) * sizeof(BarRegion)));
    if (list == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        const common::CandidateRectangle& r = rectangles[i];
        const long long width = static_cast<long long>(r.x1) - r.x0 + 1;
        const long long height = static_cast<long long>(r.y1) - r.y0 + 1;
        list[i].x = r.x0;
        list[i].y = r.y0;
        list[i].width = static_cast<std::int32_t>(std::clamp<long long>(width, 0, kMaxRegionCols));
        list[i].height = static_cast<std::int32_t>(std::clamp<long long>(height, 0, kMaxRegionRows));
    }
    return list;  // the record after the last region is already zero
}

BarRegion* localize_regions(const BITMAPINFOHEADER* page, int barcode_type) {
    common::CandidateRectangle rectangles[common::kMaxLocatorCandidates];
    int count = 0;
    thread_local PageStorage storage;
    common::GreyView grey{};
    if (fill_page_grey_image(page, storage, grey)) {
        count = common::locate_barcode_regions(grey, page->biXPelsPerMeter, page->biYPelsPerMeter,
                                               common::barcode_min_segments(barcode_type), rectangles,
                                               common::kMaxLocatorCandidates);
        count = std::clamp(count, 0, common::kMaxLocatorCandidates);
    }
    return regions_from_rectangles(rectangles, count);
}

namespace {

// Doubles the columns of a 256-level view into `storage`, each row as a
// fine slice's.
bool fill_fine_grey_image(const common::GreyView& grey, PageStorage& storage, common::GreyView& fine) {
    const auto cols = static_cast<std::size_t>(grey.width);
    const auto rows = static_cast<std::size_t>(grey.height);
    const std::size_t fine_cols = 2 * cols;
    if (!storage.hold(fine_cols * rows)) return false;
    for (std::size_t r = 0; r < rows; ++r)
        widen_row(grey.pixels + r * grey.row_step(), cols, storage.data() + r * fine_cols);
    fine = common::GreyView{storage.data(), grey.height, static_cast<std::int32_t>(fine_cols), 256, 255};
    return true;
}

}  // namespace

BarRegion* localize_regions_fine(const BITMAPINFOHEADER* page, int barcode_type) {
    if (page == nullptr || page->biXPelsPerMeter <= 0 || page->biXPelsPerMeter > INT32_MAX / 2) return nullptr;
    if (page->biWidth < 1 || page->biHeight < 1 ||
        2 * static_cast<std::int64_t>(page->biWidth) * page->biHeight > kMaxFinePagePixels)
        return nullptr;
    // A page that reaches here read nothing: its copies are not kept.
    PageStorage storage;
    common::GreyView grey{};
    if (!fill_page_grey_image(page, storage, grey) || grey.levels != 256) return nullptr;
    PageStorage fine_storage;
    common::GreyView fine{};
    if (!fill_fine_grey_image(grey, fine_storage, fine)) return nullptr;
    common::CandidateRectangle rectangles[common::kMaxLocatorCandidates];
    int count = common::locate_barcode_regions(fine, 2 * page->biXPelsPerMeter, page->biYPelsPerMeter,
                                               common::barcode_min_segments(barcode_type), rectangles,
                                               common::kMaxLocatorCandidates);
    count = std::clamp(count, 0, common::kMaxLocatorCandidates);
    for (int i = 0; i < count; ++i) {
        rectangles[i].x0 /= 2;
        rectangles[i].x1 /= 2;
    }
    return regions_from_rectangles(rectangles, count);
}

}  // namespace stripelon
