// The library's results in words, for callers that show them to a person.
#include "lattix.h"

const char* lattix_status_text(int status) {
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
