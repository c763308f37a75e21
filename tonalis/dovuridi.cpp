#include "pipeline/binarize_dib.h"
#include "pipeline/pipeline.h"
#include "tonalis.h"

int DOvuridi(BITMAPINFOHEADER* input, int, double, BITMAPINFOHEADER** output) {
    return tonalis::binarize_dib(input, output, tonalis::binarize_page);
}

extern "C" int tonalis_binarize(BITMAPINFOHEADER* input, int unused_int, double unused_double,
                                BITMAPINFOHEADER** output) {
    return DOvuridi(input, unused_int, unused_double, output);
}
