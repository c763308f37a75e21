/* A C program built against an installed scantk: a blank page through
 * each of the four libraries by their C entries, and what their results
 * mean in words. */
#include <lattix.h>
#include <mrz.h>
#include <sievra.h>
#include <stripelon.h>
#include <tonalis.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kWidth = 640, kHeight = 400, kTable = 1024 };

/* A white 8-bit page at 300 dpi with the grey colour table. */
static BITMAPINFOHEADER* blank_page(void) {
    const size_t stride = (kWidth + 3) / 4 * 4;
    BITMAPINFOHEADER* page = calloc(1, sizeof(BITMAPINFOHEADER) + kTable + stride * kHeight);
    if (page == NULL) return NULL;
    page->biSize = 40;
    page->biWidth = kWidth;
    page->biHeight = kHeight;
    page->biPlanes = 1;
    page->biBitCount = 8;
    page->biSizeImage = (uint32_t)(stride * kHeight);
    page->biXPelsPerMeter = 11811;
    page->biYPelsPerMeter = 11811;
    RGBQUAD* table = (RGBQUAD*)(page + 1);
    for (int i = 0; i < 256; ++i) table[i].rgbBlue = table[i].rgbGreen = table[i].rgbRed = (uint8_t)i;
    memset((uint8_t*)(table + 256), 255, stride * kHeight);
    return page;
}

int main(void) {
    BITMAPINFOHEADER* page = blank_page();
    if (page == NULL) return 1;

    char text[2700];
    short length = 0, corrected = 0;
    const int lattix = lattix_read_licence(page, text, &length, &corrected);
    const int lattix_strict = lattix_read_licence_strict(page, text, &length, &corrected);

    BITMAPINFOHEADER* binary = NULL;
    const int tonalis = tonalis_binarize(page, 0, 0.0, &binary);
    const int binary_depth = binary != NULL ? binary->biBitCount : 0;
    free(binary);

    char codeline[512];
    int direction = -1;
    const int stripelon = STP_DecodeImage(page, 0, 0, 0, 0, 0, STP_CODE128, sizeof codeline, codeline, &direction);

    const char* sievra = SV_GetLibraryVersion();
    MrzResult zone;
    const int mrz = mrz_read(page, &zone);
    free(page);

    printf("lattix %d/%d, tonalis %d (%d-bit page), stripelon %d, sievra %s\n", lattix, lattix_strict, tonalis,
           binary_depth, stripelon, sievra != NULL ? sievra : "(null)");
    /* A blank page holds no symbol and no barcode, and binarizes to 1 bit. */
    if (lattix != LATTIX_NO_CANDIDATE || lattix_strict != LATTIX_NO_CANDIDATE) return 1;
    if (tonalis != 0 || binary_depth != 1) return 1;
    if (stripelon != STP_NOTHING_DECODED || direction != 0 || sievra == NULL) return 1;
    /* ... and no machine-readable zone. */
    if (mrz != MRZ_NOT_FOUND || zone.format != MRZ_FORMAT_NONE) return 1;
    /* Each library says in words what its results mean. */
    printf("%s; %s; %s; %s\n", lattix_status_text(lattix), tonalis_status_text(tonalis), stp_status_text(stripelon),
           sv_status_text(SV_NO_PATTERN));
    if (strcmp(lattix_status_text(lattix), "no PDF417 symbol found") != 0) return 1;
    if (strcmp(tonalis_status_text(tonalis), "binarized") != 0) return 1;
    if (strcmp(stp_status_text(stripelon), "no barcode found") != 0) return 1;
    if (strcmp(sv_status_text(SV_NO_PATTERN), "no reference pattern on the scans") != 0) return 1;
    if (strcmp(lattix_status_text(-99), "decoding failed") != 0) return 1;
    /* Each library lists the resolutions its pages may have (none: any). */
    const int32_t* listed = NULL;
    if (stp_accepted_resolutions(&listed) != 3 || listed[0] != 3937 || listed[2] != 11811) return 1;
    if (sv_accepted_resolutions(&listed) != 2 || listed[0] != 7874 || listed[1] != 11811) return 1;
    if (lattix_accepted_resolutions(&listed) != 0 || listed != NULL) return 1;
    if (tonalis_accepted_resolutions(NULL) != 0) return 1;
    puts("C consumer ok");
    return 0;
}
