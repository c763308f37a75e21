#include "tonalis.h"

// Placeholder until the pipeline lands: the export is callable and refuses.
int DOvuridi(BITMAPINFOHEADER* input, int, double, BITMAPINFOHEADER** output) {
    (void)input; (void)output;
    return TONALIS_BAD_IMAGE;
}
