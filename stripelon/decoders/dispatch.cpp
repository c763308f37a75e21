#include "decoders/decoders.h"
#include "stripelon.h"

namespace stripelon {

bool known_symbology(int barcode_type) {
    return barcode_type == STP_ITF || barcode_type == STP_CODE39 || barcode_type == STP_CODE128 ||
           barcode_type == STP_EAN13;
}

int decode_symbology(int barcode_type, const EdgeTable& edges, char* out, int budget, int x_pels_per_metre) {
    switch (barcode_type) {
        case STP_ITF: return decode_itf(edges, out, budget);
        case STP_CODE39: return decode_code39(edges, out, budget, x_pels_per_metre);
        case STP_CODE128: return decode_code128(edges, out, budget);
        case STP_EAN13: return decode_ean13(edges, out, budget);
        default: return STP_NOTHING_DECODED;
    }
}

}  // namespace stripelon
