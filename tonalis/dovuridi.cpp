#include "pipeline/binarize_dib.h"
#include "pipeline/pipeline.h"
#include "tonalis.h"

int DOvuridi(BITMAPINFOHEADER* input, int, double, BITMAPINFOHEADER** output) {
    return tonalis::binarize_dib(input, output, tonalis::binarize_page);
}
