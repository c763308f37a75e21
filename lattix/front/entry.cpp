#include "lattix.h"

// Placeholder until the reader lands: the export is callable and refuses.
int ReadPDF417DriverLicense(BITMAPINFOHEADER* image, char* text, short* textLength,
                            short* corrected) {
    (void)text; (void)textLength; (void)corrected;
    return image == nullptr ? LATTIX_BAD_ARGUMENT : LATTIX_NO_CANDIDATE;
}
