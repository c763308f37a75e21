// The page geometry a caller may ask for: the resolutions taken, and the
// pixels a decode call reads for a region, through the conversion the
// decode calls themselves make.
#include <iterator>

#include "api/page_check.h"
#include "api/region_conversion.h"
#include "stripelon.h"

extern "C" {

int stp_accepted_resolutions(const int32_t** list) {
    if (list != nullptr) *list = stripelon::kAcceptedResolutions;
    return static_cast<int>(std::size(stripelon::kAcceptedResolutions));
}

int stp_region_pixels(const BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH,
                      BarRegion* region) {
    if (!stripelon::page_accepted(pBMP)) return STP_REFUSED;
    if (region == nullptr) return STP_NO_ROOM;
    if (pos_x == 0 && pos_y == 0 && sizeW == 0 && sizeH == 0) return STP_NOTHING_DECODED;
    if (pos_x == -1 && pos_y == -1 && sizeW == -1 && sizeH == -1) {
        *region = stripelon::whole_page_region(pBMP->biWidth, pBMP->biHeight);
        return STP_OK;
    }
    const stripelon::ConvertedRegion converted = stripelon::convert_region(
        {unit, pos_x, pos_y, sizeW, sizeH}, pBMP->biWidth, pBMP->biHeight,
        stripelon::nominal_dpi(pBMP->biXPelsPerMeter), stripelon::nominal_dpi(pBMP->biYPelsPerMeter));
    if (!converted.inside) return STP_REFUSED;
    *region = converted.region;
    return STP_OK;
}

int stp_length_pixels(const BITMAPINFOHEADER* pBMP, int unit, int length, int down) {
    if (length < 0 || !stripelon::page_accepted(pBMP)) return -1;
    const int dpi = stripelon::nominal_dpi(down != 0 ? pBMP->biYPelsPerMeter : pBMP->biXPelsPerMeter);
    return stripelon::length_pixels(unit, length, dpi);
}

}  // extern "C"
