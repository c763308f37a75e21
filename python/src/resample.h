// Pages at a resolution the barcode reader refuses (it reads 100, 200 and
// 300 dpi only, equal across and down) are resampled to 300 dpi, as the
// scantk tool does.
#pragma once

#include "imageio/image_file.h"
#include "stripelon.h"

namespace scantk_py {

struct Resampled {
    imageio::DibPtr dib;  // null: the page is read as it is
    int dpi = 0;          // resolution of dib
    double x_scale = 1;   // original pixels per resampled pixel
    double y_scale = 1;
    // A region of the resampled page in the original page's pixels.
    BarRegion to_original(const BarRegion& r) const;
};

// The page as the reader takes it: unchanged (dib null), or at 300 dpi.
Resampled barcode_resolution(const BITMAPINFOHEADER* page);

}  // namespace scantk_py
