// scantk pdf417 FILE...: decodes the PDF417 symbol of each licence back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli_text.h"
#include "commands.h"
#include "common/dib.h"
#include "imageio/image_file.h"
#include "lattix.h"

namespace scantk_cli {

namespace {

enum class Output { Raw, Hex, Json };

struct Options {
    Output output = Output::Raw;
    int dpi = 0;  // resolution for files without one; 0 = the loader's default
    std::vector<std::string> files;
};

void print_pdf417_usage(std::FILE* out) {
    std::fputs(
        "usage: scantk pdf417 [--hex | --json] [--dpi N] FILE...\n"
        "\n"
        "Decodes the PDF417 symbol on each page image (BMP, PNG, JPEG, TIFF) and\n"
        "writes its bytes to standard output: raw by default, one hexadecimal line\n"
        "per file with --hex, or one JSON object per file with --json (file,\n"
        "status, corrected codewords, byte length and the bytes in hex).\n"
        "\n"
        "  --dpi N   resolution of files that do not record one (default 300)\n"
        "\n"
        "Exit status: 0 when every file decoded, 1 otherwise, 2 on bad usage.\n",
        out);
}

// Returns -1 to continue, else the exit code.
int parse(int argc, char** argv, Options& options) {
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_pdf417_usage(stdout);
            return 0;
        }
        if (std::strcmp(arg, "--hex") == 0) {
            options.output = Output::Hex;
        } else if (std::strcmp(arg, "--json") == 0) {
            options.output = Output::Json;
        } else if (std::strcmp(arg, "--dpi") == 0) {
            if (i + 1 >= argc) {
                std::fputs("scantk pdf417: --dpi needs a value\n", stderr);
                return 2;
            }
            char* end = nullptr;
            const long dpi = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || dpi < 1 || dpi > 100000) {
                std::fprintf(stderr, "scantk pdf417: bad --dpi value '%s'\n", argv[i]);
                return 2;
            }
            options.dpi = static_cast<int>(dpi);
        } else if (arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "scantk pdf417: unknown option '%s'\n", arg);
            print_pdf417_usage(stderr);
            return 2;
        } else {
            options.files.emplace_back(arg);
        }
    }
    if (options.files.empty()) {
        print_pdf417_usage(stderr);
        return 2;
    }
    return -1;
}

// Depths the decoder does not take (1 and 32 bits) become 8-bit grey.
imageio::DibPtr decodable(imageio::DibPtr dib) {
    const int depth = dib->biBitCount;
    if (depth == 4 || depth == 8 || depth == 24) return dib;
    return imageio::DibPtr(common::convert_to_grey8(dib.get()));
}

// Decodes one file; true on success.
bool decode_file(const std::string& path, const Options& options) {
    imageio::LoadedImage loaded = imageio::load_image(path, options.dpi);
    if (!loaded) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), loaded.error.c_str());
        if (options.output == Output::Json)
            std::printf("{\"file\": %s, \"status\": null, \"error\": %s}\n", json_string(path).c_str(),
                        json_string(loaded.error).c_str());
        return false;
    }
    imageio::DibPtr dib = decodable(std::move(loaded.dib));
    if (!dib) {
        std::fprintf(stderr, "%s: out of memory\n", path.c_str());
        return false;
    }
    std::vector<char> text(2700);
    short length = 0;
    short corrected = -1;
    const int status = ReadPDF417DriverLicense(dib.get(), text.data(), &length, &corrected);
    const int bytes = status == 0 ? length : 0;
    switch (options.output) {
        case Output::Raw:
            if (status == 0) std::fwrite(text.data(), 1, static_cast<std::size_t>(bytes), stdout);
            break;
        case Output::Hex:
            if (status == 0) std::printf("%s\n", hex_bytes(text.data(), bytes).c_str());
            break;
        case Output::Json:
            std::printf("{\"file\": %s, \"status\": %d, \"corrected\": %d, \"length\": %d, \"hex\": \"%s\"}\n",
                        json_string(path).c_str(), status, corrected, bytes, hex_bytes(text.data(), bytes).c_str());
            break;
    }
    if (status != 0) std::fprintf(stderr, "%s: no PDF417 symbol decoded (status %d)\n", path.c_str(), status);
    return status == 0;
}

}  // namespace

int run_pdf417(int argc, char** argv) {
    Options options;
    const int early = parse(argc, argv, options);
    if (early >= 0) return early;
    bool all = true;
    for (const std::string& file : options.files) all = decode_file(file, options) && all;
    std::fflush(stdout);
    return all ? 0 : 1;
}

}  // namespace scantk_cli
