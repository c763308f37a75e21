// scantk locate FILE: prints the regions of a page where the Stripelon
// library would look for barcodes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli_text.h"
#include "commands.h"
#include "imageio/image_file.h"
#include "stripelon.h"

namespace scantk_cli {

namespace {

void print_locate_usage(std::FILE* out) {
    std::fputs(
        "usage: scantk locate [--type ean13|itf|code39|code128] [--dpi N] FILE\n"
        "\n"
        "Finds the places on the page image where a barcode may lie and prints\n"
        "one region per line, top of the page first: x y width height in pixels,\n"
        "x from the left edge and y from the bottom row. With --type, the\n"
        "clusters of bars must be as long as that symbology needs.\n"
        "\n"
        "Exit status: 0 when the page was read (even with no region), 1 when it\n"
        "could not be read or was refused (resolution other than 100, 200 or\n"
        "300 dpi), 2 on bad usage.\n",
        out);
}

}  // namespace

int run_locate(int argc, char** argv) {
    std::string file;
    int type = -1;
    int dpi = 0;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_locate_usage(stdout);
            return 0;
        } else if (std::strcmp(arg, "--type") == 0) {
            if (i + 1 >= argc || (type = barcode_type_of(argv[++i])) == 0) {
                std::fputs("scantk locate: --type needs ean13, itf, code39 or code128\n", stderr);
                return 2;
            }
        } else if (std::strcmp(arg, "--dpi") == 0) {
            char* end = nullptr;
            const long v = i + 1 < argc ? std::strtol(argv[++i], &end, 10) : 0;
            if (end == nullptr || *end != '\0' || v < 1 || v > 100000) {
                std::fputs("scantk locate: bad --dpi value\n", stderr);
                return 2;
            }
            dpi = static_cast<int>(v);
        } else if (arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "scantk locate: unknown option %s\n", arg);
            return 2;
        } else if (!file.empty()) {
            std::fputs("scantk locate: one file at a time\n", stderr);
            return 2;
        } else {
            file = arg;
        }
    }
    if (file.empty()) {
        print_locate_usage(stderr);
        return 2;
    }
    imageio::LoadedImage loaded = imageio::load_image(file, dpi);
    if (!loaded) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), loaded.error.c_str());
        return 1;
    }
    BarRegion* regions = STP_LocalizeRegionEx(loaded.dib.get(), type);
    if (regions == nullptr) {
        std::fprintf(stderr, "%s: page refused (depth or resolution)\n", file.c_str());
        return 1;
    }
    for (const BarRegion* r = regions; r->width != 0 && r->height != 0; ++r)
        std::printf("%d %d %d %d\n", r->x, r->y, r->width, r->height);
    STP_FreeRegion(regions);
    std::fflush(stdout);
    return 0;
}

}  // namespace scantk_cli
