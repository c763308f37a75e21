// The library's exports: argument and header checks, then the candidate
// loop, with allocation failures (or any other exception) turned into
// LATTIX_NO_MEMORY.
#include "entry/read_licence.h"
#include "front/page_grey.h"
#include "lattix.h"
#include "platform/exception_guard.h"

namespace {

int read_checked(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected, bool second_chance,
                 LattixSymbolInfo* info = nullptr) {
    if (image == nullptr || text == nullptr || textLength == nullptr || corrected == nullptr)
        return LATTIX_BAD_ARGUMENT;
    const int check = lattix::check_page_header(*image);
    if (check != 0) return check;
    // Whatever stops the call (in practice, memory running out) is
    // reported as LATTIX_NO_MEMORY.
    return platform::guarded<int>(LATTIX_NO_MEMORY, [&] {
        return lattix::read_licence(image, text, textLength, corrected, second_chance, info);
    });
}

}  // namespace

int ReadPDF417DriverLicense(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected) {
    return read_checked(image, text, textLength, corrected, true);
}

int lattix_read_licence(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected) {
    return read_checked(image, text, textLength, corrected, true);
}

int lattix_read_licence_strict(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected) {
    return read_checked(image, text, textLength, corrected, false);
}

int lattix_read_licence_info(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected,
                             LattixSymbolInfo* info) {
    if (info == nullptr) return LATTIX_BAD_ARGUMENT;
    return read_checked(image, text, textLength, corrected, true, info);
}

int lattix_read_licence_strict_info(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected,
                                    LattixSymbolInfo* info) {
    if (info == nullptr) return LATTIX_BAD_ARGUMENT;
    return read_checked(image, text, textLength, corrected, false, info);
}
