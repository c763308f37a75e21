/*
 * Turns a packed wide/narrow pattern back into its digit by packing each table string in turn and
 * comparing: "00110" packs to 6, giving 0.
 */
#include "decoders/itf_table.h"

namespace stripelon {

const char* const kItfPatterns[10] = {
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010",
};

int lookup_itf(unsigned pattern) {
    for (int digit = 0; digit < 10; ++digit) {
        unsigned bits = 0;
        for (int i = 0; i < 5; ++i) bits = (bits << 1) | (kItfPatterns[digit][i] == '1' ? 1u : 0u);
        if (bits == pattern) return digit;
    }
    return -1;
}

}  // namespace stripelon
