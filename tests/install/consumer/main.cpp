// A program built against an installed scantk: one call into each library.
#include <lattix.h>
#include <sievra.h>
#include <stripelon.h>
#include <tonalis.h>

#include <cstdio>

int main() {
    char text[2700];
    short length = 0, corrected = 0;
    const int lattix = ReadPDF417DriverLicense(nullptr, text, &length, &corrected);

    BITMAPINFOHEADER* binary = nullptr;
    const int tonalis = DOvuridi(nullptr, 0, 0.0, &binary);

    char version[64] = {};
    const int stripelon = STP_GetVersion(version, sizeof version);

    const char* sievra = SV_GetLibraryVersion();

    std::printf("lattix %d, tonalis %d, stripelon %d (%s), sievra %s\n", lattix, tonalis, stripelon, version,
                sievra ? sievra : "(null)");
    // A null page is refused by both image readers.
    if (lattix >= 0 || tonalis >= 0 || sievra == nullptr) return 1;
    std::puts("consumer ok");
    return 0;
}
