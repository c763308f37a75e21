// The library's results in words, for callers that show them to a person.
#include "tonalis.h"

const char* tonalis_status_text(int status) {
    switch (status) {
        case 0: return "binarized";
        case TONALIS_BAD_IMAGE: return "the page is not an 8-bit grey page the binarizer takes";
        case TONALIS_PROCESSING_FAILED: return "the image pipeline failed (out of memory?)";
        default: return "binarization failed";
    }
}
