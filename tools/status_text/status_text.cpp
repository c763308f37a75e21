#include "status_text/status_text.h"

#include "lattix.h"
#include "sievra.h"
#include "stripelon.h"
#include "tonalis.h"

namespace status_text {

const char* lattix_meaning(int status) {
    switch (status) {
        case 0: return "decoded";
        case LATTIX_TRIMMED_AWAY: return "the symbol could not be read: too many codewords unread";
        case LATTIX_NO_START: return "no start pattern found on the symbol";
        case LATTIX_NO_STOP: return "no stop pattern found on the turned symbol";
        case LATTIX_BAD_SIZE_UPRIGHT:
        case LATTIX_BAD_SIZE_MIRRORED: return "the row indicators gave no valid symbol size";
        case LATTIX_CORRECTION_FAILED:
            return "codewords read, but error correction failed: the symbol is damaged, blurred or "
                   "too small";
        case LATTIX_NO_CANDIDATE: return "no PDF417 symbol found";
        case LATTIX_BAD_ARGUMENT: return "bad argument";
        case LATTIX_BAD_DEPTH: return "page depth not read (4, 8 or 24 bits)";
        case LATTIX_BAD_SIZE: return "page size not read";
        case LATTIX_NO_MEMORY: return "out of memory";
        default: return "decoding failed";
    }
}

const char* stripelon_meaning(int status) {
    switch (status) {
        case STP_OK: return "decoded";
        case STP_NOTHING_DECODED: return "no barcode found";
        case STP_REFUSED: return "page refused (depth or resolution) or region outside the page";
        case STP_NO_ROOM: return "out of memory";
        default: return "decoding failed";
    }
}

const char* tonalis_meaning(int status) {
    switch (status) {
        case 0: return "binarized";
        case TONALIS_BAD_IMAGE: return "the page is not an 8-bit grey page the binarizer takes";
        case TONALIS_PROCESSING_FAILED: return "the image pipeline failed (out of memory?)";
        default: return "binarization failed";
    }
}

const char* sievra_meaning(int status) {
    switch (status) {
        case SV_OK: return "read";
        case SV_NULL_INSTANCE: return "no document";
        case SV_BAD_IMAGES:
            return "the two scans are not a usable pair (4, 8, 24 or 32 bits, 200 or 300 dpi, "
                   "alike)";
        case SV_EMPTY_REGION: return "the region is empty on at least one side";
        case SV_FAILURE: return "internal failure (memory, lock or straightener missing)";
        case SV_NO_PATTERN: return "no reference pattern on the scans";
        case SV_NO_STRAIGHTENED_IMAGE: return "the straightener returned no image";
        case SV_NO_READ_ENTRY: return "the OCR engine has no DECODE_ReadText entry";
        case SV_READ_FAILED: return "the OCR engine failed to read";
        case SV_READ_FAILED_4: return "the OCR engine ran out of memory";
        case SV_BAD_METHOD: return "unknown method";
        default: return "validation failed";
    }
}

}  // namespace status_text
