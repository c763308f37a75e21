// The library's results in words, for callers that show them to a person.
#include "sievra.h"

const char* sv_status_text(int status) {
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
