// The words for the library's numbers.
#include "mrz.h"

const char* mrz_format_name(int format) {
    switch (format) {
        case MRZ_TD1: return "TD1";
        case MRZ_TD2: return "TD2";
        case MRZ_TD3: return "TD3";
        case MRZ_MRVA: return "MRV-A";
        case MRZ_MRVB: return "MRV-B";
        default: return "";
    }
}

const char* mrz_check_name(int check) {
    switch (check) {
        case MRZ_CHECK_DOCUMENT_NUMBER: return "document_number";
        case MRZ_CHECK_BIRTH_DATE: return "birth_date";
        case MRZ_CHECK_EXPIRY_DATE: return "expiry_date";
        case MRZ_CHECK_OPTIONAL_DATA: return "optional_data";
        case MRZ_CHECK_COMPOSITE: return "composite";
        default: return "";
    }
}

const char* mrz_finding_name(int kind) {
    switch (kind) {
        case MRZ_FINDING_CHECK_FAILED: return "check_failed";
        case MRZ_FINDING_UNKNOWN_COUNTRY: return "unknown_country";
        case MRZ_FINDING_BAD_DATE: return "bad_date";
        case MRZ_FINDING_UNREADABLE: return "unreadable";
        case MRZ_FINDING_BAD_VALUE: return "bad_value";
        case MRZ_FINDING_REPAIRED: return "repaired";
        case MRZ_FINDING_UNCERTAIN: return "uncertain";
        default: return "";
    }
}

const char* mrz_status_text(int status) {
    switch (status) {
        case MRZ_OK: return "zone read";
        case MRZ_NOT_FOUND: return "no machine-readable zone found";
        case MRZ_BAD_ARGUMENT: return "null argument";
        case MRZ_BAD_DEPTH: return "unsupported pixel format";
        case MRZ_BAD_SIZE: return "bad page size";
        case MRZ_BAD_RESOLUTION: return "resolution outside 100 to 1200 dpi";
        case MRZ_NO_MEMORY: return "out of memory";
        case MRZ_FAILED: return "internal failure";
        default: return "";
    }
}
