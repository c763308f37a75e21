#include <new>
#include <stdexcept>

#include "front/candidate_loop.h"
#include "front/page_grey.h"
#include "lattix.h"

int ReadPDF417DriverLicense(BITMAPINFOHEADER* image, char* text, short* textLength, short* corrected) {
    if (image == nullptr || text == nullptr || textLength == nullptr || corrected == nullptr)
        return LATTIX_BAD_ARGUMENT;
    const int check = lattix::check_page_header(*image);
    if (check != 0) return check;
    try {
        return lattix::read_licence(image, text, textLength, corrected);
    } catch (const std::bad_alloc&) {
        return LATTIX_NO_MEMORY;
    } catch (const std::length_error&) {
        return LATTIX_NO_MEMORY;
    }
}
