#include "locate/localize_regions.h"

#include <algorithm>

#include "common/dib.h"
#include "platform/heap.h"
#include "scan/edge_table.h"

namespace stripelon {

std::unique_ptr<common::GreyImage, common::GreyImageDeleter> page_grey_image(
    const BITMAPINFOHEADER* page) {
    if (page == nullptr) return nullptr;
    const int depth = page->biBitCount;
    const std::uint8_t* rows = common::pixel_rows(page);
    if (rows == nullptr || page->biWidth < 1 || page->biHeight < 1) return nullptr;
    const int levels = depth == 1 ? 2 : depth == 4 ? 16 : 256;
    std::unique_ptr<common::GreyImage, common::GreyImageDeleter> grey(
        common::new_grey_image(levels, page->biHeight, page->biWidth));
    if (!grey) return nullptr;
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, page->biWidth));
    const int cols = page->biWidth;
    for (int y = 0; y < page->biHeight; ++y) {
        std::uint8_t* out = grey->pixels + static_cast<std::size_t>(y) * cols;
        if (depth == 8) {
            std::copy_n(rows + static_cast<std::size_t>(y) * stride, cols, out);
            continue;
        }
        for (int x = 0; x < cols; ++x)
            out[x] = static_cast<std::uint8_t>(common::read_pixel(depth, rows, stride, x, y));
    }
    return grey;
}

BarRegion* regions_from_rectangles(const common::CandidateRectangle* rectangles, int count) {
    count = std::max(count, 0);
    auto* list = static_cast<BarRegion*>(
        platform::global_alloc((static_cast<std::size_t>(count) + 1) * sizeof(BarRegion)));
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
    if (const auto grey = page_grey_image(page)) {
        count = common::locate_barcode_regions(*grey, page->biXPelsPerMeter, page->biYPelsPerMeter,
                                               common::barcode_min_segments(barcode_type),
                                               rectangles, common::kMaxLocatorCandidates);
        count = std::clamp(count, 0, common::kMaxLocatorCandidates);
    }
    return regions_from_rectangles(rectangles, count);
}

}  // namespace stripelon
