/* tonalis.h compiled as C: the plain C entry is all a C program sees. */
#include <stdlib.h>

#include "tonalis.h"

int tonalis_test_call_from_c(BITMAPINFOHEADER* input, BITMAPINFOHEADER** output) {
    return tonalis_binarize(input, 0, 0.0, output);
}

int tonalis_test_resolutions_from_c(const int32_t** list) { return tonalis_accepted_resolutions(list); }
