// The exported entry points: thin wrappers over the decode worker, the
// localization and the version text.
#include <algorithm>

#include "api/decode_loop.h"
#include "api/page_check.h"
#include "api/version.h"
#include "locate/localize_regions.h"
#include "platform/exception_guard.h"
#include "platform/heap.h"
#include "stripelon.h"

namespace {

constexpr int kFileBufferSize = 512;

}  // namespace

extern "C" {

int STP_GetVersion(char* buffer, unsigned short size) { return stripelon::copy_version(buffer, size); }

int STP_DecodeImageEx(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH, int barcodeType,
                      int maxBufferSize, char* mszCodeline, BarRegion** regions, int* pDirection) {
    return STP_DecodeImageOpt(pBMP, unit, pos_x, pos_y, sizeW, sizeH, barcodeType, nullptr, maxBufferSize, mszCodeline,
                              regions, pDirection);
}

int STP_DecodeImageExStrict(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH,
                            int barcodeType, int maxBufferSize, char* mszCodeline, BarRegion** regions,
                            int* pDirection) {
    return platform::guarded<int>(STP_NO_ROOM, [&] {
        return stripelon::decode_image({pBMP, unit, pos_x, pos_y, sizeW, sizeH, barcodeType, maxBufferSize, mszCodeline,
                                        regions, pDirection, false, stripelon::TextChecks{}, false, false, false});
    });
}

int STP_DecodeImageOpt(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH, int barcodeType,
                       const STP_Options* options, int maxBufferSize, char* mszCodeline, BarRegion** regions,
                       int* pDirection) {
    const STP_Options given = options != nullptr ? *options : STP_Options{0, 0};
    stripelon::TextChecks checks{true};
    if (given.itf_fewest_digits != 0) checks.shortest_itf = std::max(2, given.itf_fewest_digits);
    const bool scan_lines = (given.flags & STP_OPT_NO_SCAN_LINES) == 0;
    const bool full_ascii = (given.flags & STP_OPT_CODE39_FULL_ASCII) != 0;
    const bool addons = (given.flags & STP_OPT_EAN_ADDONS) != 0 && scan_lines;
    return platform::guarded<int>(STP_NO_ROOM, [&] {
        return stripelon::decode_image({pBMP, unit, pos_x, pos_y, sizeW, sizeH, barcodeType, maxBufferSize, mszCodeline,
                                        regions, pDirection, true, checks, scan_lines, full_ascii, addons});
    });
}

int STP_DecodeImage(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH, int barcodeType,
                    int maxBufferSize, char* mszCodeline, int* pDirection) {
    BarRegion* regions = nullptr;
    const int result = STP_DecodeImageEx(pBMP, unit, pos_x, pos_y, sizeW, sizeH, barcodeType, maxBufferSize,
                                         mszCodeline, &regions, pDirection);
    if (regions != nullptr) STP_FreeRegion(regions);
    return result;
}

int STP_DecodeFileBmp(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH, int barcodeType,
                      char* mszCodeline) {
    int direction = 0;
    return STP_DecodeImage(pBMP, unit, pos_x, pos_y, sizeW, sizeH, barcodeType, kFileBufferSize, mszCodeline,
                           &direction);
}

int STP_DecodeFileBmpEx(BITMAPINFOHEADER* pBMP, int unit, int pos_x, int pos_y, int sizeW, int sizeH, int barcodeType,
                        char* mszCodeline, BarRegion** regions) {
    int direction = 0;
    return STP_DecodeImageEx(pBMP, unit, pos_x, pos_y, sizeW, sizeH, barcodeType, kFileBufferSize, mszCodeline, regions,
                             &direction);
}

BarRegion* STP_LocalizeRegion(BITMAPINFOHEADER* pBMP) { return STP_LocalizeRegionEx(pBMP, -1); }

BarRegion* STP_LocalizeRegionEx(BITMAPINFOHEADER* pBMP, int barcodeType) {
    if (!stripelon::page_accepted(pBMP)) return nullptr;
    return platform::guarded<BarRegion*>(nullptr, [&] { return stripelon::localize_regions(pBMP, barcodeType); });
}

int STP_FreeRegion(BarRegion* regions) { return platform::global_free(regions) ? STP_OK : STP_NO_ROOM; }

}  // extern "C"
