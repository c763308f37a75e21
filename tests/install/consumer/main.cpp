// A program built against an installed scantk: one call into each library.
#include <imageio/image_file.h>
#include <lattix.h>
#include <sievra.h>
#include <stripelon.h>
#include <tonalis.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main() {
    char text[2700];
    short length = 0, corrected = 0;
    const int lattix = ReadPDF417DriverLicense(nullptr, text, &length, &corrected);

    BITMAPINFOHEADER* binary = nullptr;
    const int tonalis = DOvuridi(nullptr, 0, 0.0, &binary);

    char version[64] = {};
    const int stripelon = STP_GetVersion(version, sizeof version);

    const char* sievra = SV_GetLibraryVersion();

    // The image loader: a PNG made in memory reads back with its resolution.
    const std::uint8_t bmp[] = {'B', 'M'};
    const imageio::LoadedImage bad = imageio::load_image_memory(bmp, sizeof bmp, imageio::LoadOptions{});
    std::vector<std::uint8_t> png_bytes;
    std::string png_error = "no page";
    if (binary == nullptr) {
        // tonalis refused the null page; encode a page of our own.
        // A calloc() block: the installed owner type releases it.
        const imageio::DibPtr page(static_cast<BITMAPINFOHEADER*>(std::calloc(1, 40 + 8 + 4 * 2)));
        if (!page) return 1;
        page->biSize = 40;
        page->biWidth = 3;
        page->biHeight = 2;
        page->biPlanes = 1;
        page->biBitCount = 1;
        page->biXPelsPerMeter = page->biYPelsPerMeter = 7874;
        png_error = imageio::encode_image(page.get(), "png", png_bytes);
    }
    const imageio::LoadedImage good =
        imageio::load_image_memory(png_bytes.data(), png_bytes.size(), imageio::LoadOptions{});
    const bool imageio_ok = !bad && !bad.error.empty() && png_error.empty() && good &&
                            good.dib->biXPelsPerMeter == 7874 && good.resolution_recorded;

    std::printf("lattix %d, tonalis %d, stripelon %d (%s), sievra %s, imageio %s\n", lattix, tonalis, stripelon,
                version, sievra ? sievra : "(null)", imageio_ok ? "ok" : good.error.c_str());
    if (!imageio_ok) return 1;
    // A null page is refused by both image readers.
    if (lattix >= 0 || tonalis >= 0 || sievra == nullptr) return 1;
    std::puts("consumer ok");
    return 0;
}
