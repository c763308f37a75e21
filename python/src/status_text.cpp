#include "status_text.h"

#include "lattix.h"
#include "sievra.h"
#include "stripelon.h"
#include "tonalis.h"

namespace scantk_py {

const char* lattix_meaning(int status) {
    switch (status) {
        case 0: return "decoded";
        case LATTIX_TRIMMED_AWAY:
            return "nothing was left of the symbol region after trimming, or too many codewords "
                   "stayed unread";
        case LATTIX_NO_START: return "no start pattern found";
        case LATTIX_NO_STOP: return "no stop pattern found";
        case LATTIX_BAD_SIZE_UPRIGHT: return "the row indicators gave no valid symbol size";
        case LATTIX_BAD_SIZE_MIRRORED: return "the row indicators of the mirrored reading gave no valid symbol size";
        case LATTIX_CORRECTION_FAILED: return "codewords were read but error correction failed";
        case LATTIX_NO_CANDIDATE: return "no PDF417 symbol found on the page";
        case LATTIX_BAD_ARGUMENT: return "a required argument is missing";
        case LATTIX_BAD_DEPTH: return "the page is not of 4, 8 or 24 bits per pixel";
        case LATTIX_BAD_SIZE: return "the page size is not acceptable";
        case LATTIX_NO_MEMORY: return "out of memory";
        default: return "no PDF417 symbol decoded";
    }
}

const char* stripelon_meaning(int status) {
    switch (status) {
        case STP_OK: return "decoded";
        case STP_NOTHING_DECODED: return "no barcode decoded";
        case STP_REFUSED: return "page refused (depth or resolution) or region outside the page";
        case STP_NO_ROOM: return "out of memory";
        default: return "barcode reading failed";
    }
}

const char* tonalis_meaning(int status) {
    switch (status) {
        case 0: return "done";
        case TONALIS_BAD_IMAGE: return "the page is empty or not an acceptable 8-bit page";
        case TONALIS_PROCESSING_FAILED: return "the image pipeline failed";
        default: return "binarization failed";
    }
}

const char* sievra_meaning(int status) {
    switch (status) {
        case SV_OK: return "done";
        case SV_NULL_INSTANCE: return "no document";
        case SV_BAD_IMAGES:
            return "the two scans are not a usable pair (4, 8, 24 or 32 bits, 200 or 300 dpi, "
                   "alike)";
        case SV_EMPTY_REGION: return "the region is empty on at least one side";
        case SV_FAILURE: return "internal failure (memory, lock or straightener missing)";
        case SV_NO_PATTERN: return "no reference pattern on either side";
        case SV_NO_STRAIGHTENED_IMAGE: return "the straightener returned no image";
        case SV_NO_READ_ENTRY: return "the OCR module has no DECODE_ReadText entry";
        case SV_READ_FAILED: return "the OCR engine failed to read";
        case SV_READ_FAILED_4: return "the OCR engine ran out of memory";
        case SV_BAD_METHOD: return "unknown method";
        default: return "perforation check failed";
    }
}

}  // namespace scantk_py
