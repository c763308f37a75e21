// Pages for the locator tests: fixture pages turned into grey images in
// storage order (row 0 = bottom line), at 8 bits or at a packed DIB's own
// depth, and the box of a page's dark pixels in the same coordinates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/dib.h"
#include "common/grey_image.h"
#include "common/locator/locator.h"
#include "support/fixtures.h"

namespace locator_test {

using ImagePtr = common::GreyImagePtr;

// The page as an 8-bit grey image, bottom row first.
inline ImagePtr grey8(const fixtures::GreyPage& page) {
    ImagePtr image(common::new_grey_image(256, page.height, page.width));
    if (!image) return image;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            image->pixels[static_cast<std::size_t>(page.height - 1 - y) * page.width + x] = page.at(x, y);
    return image;
}

// The packed DIB as a grey image at its own depth: palette indices for 1,
// 4 and 8 bits (levels 2, 16, 256), rows in storage order.
inline ImagePtr at_own_depth(const BITMAPINFOHEADER* dib) {
    const int depth = dib->biBitCount;
    const int levels = depth == 1 ? 2 : (depth == 4 ? 16 : 256);
    ImagePtr image(common::new_grey_image(levels, dib->biHeight, dib->biWidth));
    if (!image) return image;
    const std::uint8_t* rows = common::pixel_rows(dib);
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, dib->biWidth));
    for (int y = 0; y < dib->biHeight; ++y)
        for (int x = 0; x < dib->biWidth; ++x)
            image->pixels[static_cast<std::size_t>(y) * dib->biWidth + x] =
                static_cast<std::uint8_t>(common::read_pixel(depth, rows, stride, x, y));
    return image;
}

// A uniform grey image.
inline ImagePtr uniform(int rows, int cols, std::uint8_t value, int levels = 256) {
    ImagePtr image(common::new_grey_image(levels, rows, cols));
    if (image)
        for (std::size_t i = 0; i < static_cast<std::size_t>(rows) * cols; ++i) image->pixels[i] = value;
    return image;
}

// The box of the pixels darker than `below` on an undegraded page, in
// storage coordinates; x0 > x1 when there is none.
inline common::CandidateRectangle dark_box(const fixtures::GreyPage& page, int below = 128) {
    common::CandidateRectangle box{page.width, page.height, -1, -1};
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (page.at(x, y) >= below) continue;
            const int row = page.height - 1 - y;
            if (x < box.x0) box.x0 = x;
            if (x > box.x1) box.x1 = x;
            if (row < box.y0) box.y0 = row;
            if (row > box.y1) box.y1 = row;
        }
    return box;
}

inline bool contains(const common::CandidateRectangle& outer, const common::CandidateRectangle& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

struct Found {
    int count = 0;
    common::CandidateRectangle rects[common::kMaxLocatorCandidates]{};
};

inline Found pdf417_candidates(const common::GreyImage& image, int dpi) {
    Found found;
    found.count = common::locate_candidates(common::pdf417_locator_parameters(fixtures::pels_per_metre(dpi)), image,
                                            found.rects, common::kMaxLocatorCandidates);
    return found;
}

inline Found barcode_regions(const common::GreyImage& image, int dpi, int barcode_type = 50) {
    Found found;
    const int ppm = fixtures::pels_per_metre(dpi);
    found.count = common::locate_barcode_regions(image, ppm, ppm, common::barcode_min_segments(barcode_type),
                                                 found.rects, common::kMaxLocatorCandidates);
    return found;
}

}  // namespace locator_test
