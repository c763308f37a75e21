// The library's exports: argument and header checks, then the candidate
// loop, with allocation failures turned into LATTIX_NO_MEMORY.
#include <new>
#include <stdexcept>

#include "entry/read_licence.h"
#include "front/page_grey.h"
#include "lattix.h"

namespace {

int read_checked(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected, bool second_chance) {
    if (image == nullptr || text == nullptr || textLength == nullptr || corrected == nullptr)
        return LATTIX_BAD_ARGUMENT;
    const int check = lattix::check_page_header(*image);
    if (check != 0) return check;
    try {
        return lattix::read_licence(image, text, textLength, corrected, second_chance);
    } catch (const std::bad_alloc&) {
        return LATTIX_NO_MEMORY;
    } catch (const std::length_error&) {
        return LATTIX_NO_MEMORY;
    }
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
