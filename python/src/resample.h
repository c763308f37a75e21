// Pages at a resolution the barcode reader refuses (it reads those
// stp_accepted_resolutions lists, equal across and down) are resampled to
// the finest of them, as the scantk tool does; rectangles go between the caller's page and the page
// read by the tool's rules, so that both give the same numbers.
#pragma once

#include <array>
#include <vector>

#include "imageio/image_file.h"
#include "stripelon.h"

namespace scantk_py {

struct Resampled {
    imageio::DibPtr dib;  // null: the page is read as it is
    int dpi = 0;          // resolution of dib
};

// The resolutions the reader takes as they are, in dots per inch,
// coarsest first.
std::vector<int> barcode_resolutions();

// The page as the reader takes it: unchanged (dib null), or resampled.
Resampled barcode_resolution(const BITMAPINFOHEADER* page);

// The size of the caller's page as shown, and the page the reader reads
// (the same page, or its resampled copy).
struct Frame {
    int shown_width;
    int shown_height;
    const BITMAPINFOHEADER* read;
};

// A rectangle of the caller's page (x, y from its top-left corner, width,
// height) on the page read, rows bottom-up: edges scaled outwards and
// clipped to the page; width or height 0 when nothing of it is left.
BarRegion page_rect(const Frame& frame, const std::array<int, 4>& shown);

// A rectangle of the page read in the caller's pixels from the top-left
// corner: edges scaled outwards and clipped to the page as shown.
std::array<int, 4> shown_rect(const Frame& frame, const BarRegion& r);

}  // namespace scantk_py
