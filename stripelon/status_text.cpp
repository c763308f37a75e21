// The library's results in words, for callers that show them to a person.
#include "stripelon.h"

const char* stp_status_text(int status) {
    switch (status) {
        case STP_OK: return "decoded";
        case STP_NOTHING_DECODED: return "no barcode found";
        case STP_REFUSED: return "page refused (depth or resolution) or region outside the page";
        case STP_NO_ROOM: return "out of memory";
        default: return "decoding failed";
    }
}
