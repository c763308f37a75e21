#include "stripelon.h"

// Placeholders until the decoder lands: every export is callable and refuses.
extern "C" {

int STP_GetVersion(char* buffer, unsigned short size) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 4;
}

int STP_DecodeImageEx(BITMAPINFOHEADER*, int, int, int, int, int, int, int, char*, BarRegion** regions,
                      int*) {
    if (regions != nullptr) *regions = nullptr;
    return STP_REFUSED;
}

int STP_DecodeImage(BITMAPINFOHEADER*, int, int, int, int, int, int, int, char*, int*) {
    return STP_REFUSED;
}

int STP_DecodeFileBmp(BITMAPINFOHEADER*, int, int, int, int, int, int, char*) { return STP_REFUSED; }

int STP_DecodeFileBmpEx(BITMAPINFOHEADER*, int, int, int, int, int, int, char*, BarRegion** regions) {
    if (regions != nullptr) *regions = nullptr;
    return STP_REFUSED;
}

BarRegion* STP_LocalizeRegion(BITMAPINFOHEADER*) { return nullptr; }
BarRegion* STP_LocalizeRegionEx(BITMAPINFOHEADER*, int) { return nullptr; }
int STP_FreeRegion(BarRegion* regions) { return regions == nullptr ? STP_NO_ROOM : 0; }

}  // extern "C"
