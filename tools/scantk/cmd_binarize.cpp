// scantk binarize IN OUT: turns a page image into a 1-bit black-and-white
// page through the Tonalis library.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "common/dib.h"
#include "imageio/image_file.h"
#include "tonalis.h"

namespace scantk_cli {

namespace {

struct Options {
    int dpi = 0;  // resolution for files that do not record one; 0 = the loader's default
    std::vector<std::string> files;
};

void print_binarize_usage(std::FILE* out) {
    std::fputs(
        "usage: scantk binarize [--dpi N] IN OUT\n"
        "\n"
        "Reads the page image IN (BMP, PNG, JPEG, TIFF; colour pages are turned\n"
        "into 8-bit grey first), boosts its contrast, flattens the background and\n"
        "writes a 1-bit black-and-white page to OUT: a BMP file, or PNG when OUT\n"
        "ends in .png.\n"
        "\n"
        "  --dpi N   resolution of files that do not record one (default 300)\n"
        "\n"
        "Exit status: 0 on success, 1 when the page could not be read, binarized\n"
        "or written, 2 on bad usage.\n",
        out);
}

// Returns -1 to continue, else the exit code.
int parse(int argc, char** argv, Options& options) {
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_binarize_usage(stdout);
            return 0;
        }
        if (std::strcmp(arg, "--dpi") == 0) {
            if (i + 1 >= argc) {
                std::fputs("scantk binarize: --dpi needs a value\n", stderr);
                return 2;
            }
            char* end = nullptr;
            const long dpi = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || dpi < 1 || dpi > 100000) {
                std::fprintf(stderr, "scantk binarize: bad --dpi value '%s'\n", argv[i]);
                return 2;
            }
            options.dpi = static_cast<int>(dpi);
        } else if (arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "scantk binarize: unknown option '%s'\n", arg);
            print_binarize_usage(stderr);
            return 2;
        } else {
            options.files.emplace_back(arg);
        }
    }
    if (options.files.size() != 2) {
        print_binarize_usage(stderr);
        return 2;
    }
    return -1;
}

const char* failure_text(int status) {
    switch (status) {
        case TONALIS_BAD_IMAGE: return "the image is empty or not acceptable";
        case TONALIS_PROCESSING_FAILED: return "the image pipeline failed (out of memory?)";
        default: return "unknown failure";
    }
}

}  // namespace

int run_binarize(int argc, char** argv) {
    Options options;
    const int early = parse(argc, argv, options);
    if (early >= 0) return early;
    const std::string& in = options.files[0];
    const std::string& out = options.files[1];

    imageio::LoadedImage loaded = imageio::load_image(in, options.dpi);
    if (!loaded) {
        std::fprintf(stderr, "%s: %s\n", in.c_str(), loaded.error.c_str());
        return 1;
    }
    imageio::DibPtr grey = std::move(loaded.dib);
    if (grey->biBitCount != 8) grey.reset(common::convert_to_grey8(grey.get()));
    if (!grey) {
        std::fprintf(stderr, "%s: could not convert the page to 8-bit grey\n", in.c_str());
        return 1;
    }

    BITMAPINFOHEADER* result = nullptr;
    const int status = DOvuridi(grey.get(), 0, 0.0, &result);
    if (status != 0) {
        std::fprintf(stderr, "%s: %s (status %d)\n", in.c_str(), failure_text(status), status);
        return 1;
    }
    const common::DibPtr page(result);
    if (!page) {
        std::fprintf(stderr, "%s: no memory for the 1-bit page\n", in.c_str());
        return 1;
    }
    const std::string error = imageio::save_image(out, page.get());
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace scantk_cli
