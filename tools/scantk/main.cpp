// scantk: command-line access to the four scantk libraries.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

constexpr const char* kVersion = "scantk 0.1.0";

void print_usage(std::FILE* out) {
    std::fputs(
        "usage: scantk <command> [arguments]\n"
        "\n"
        "commands:\n"
        "  pdf417 FILE...              decode the PDF417 symbol of licence backs\n"
        "  barcode FILE... --type T    decode EAN-13, ITF, Code 39 or Code 128 barcodes\n"
        "  locate FILE                 print the barcode regions found on a page\n"
        "  binarize IN OUT             turn a grey page into a 1-bit page\n"
        "  perforation FRONT BACK      validate the micro-perforated text of a document\n"
        "\n"
        "  --help      this text\n"
        "  --version   the version\n"
        "Run 'scantk <command> --help' for the options of a command.\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print_usage(stderr);
        return 2;
    }
    const char* command = argv[1];
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        print_usage(stdout);
        return 0;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::puts(kVersion);
        return 0;
    }
    struct Entry {
        const char* name;
        int (*run)(int, char**);
    };
    static constexpr Entry kCommands[] = {
        {"pdf417", scantk_cli::run_pdf417},       {"barcode", scantk_cli::run_barcode},
        {"binarize", scantk_cli::run_binarize},   {"perforation", scantk_cli::run_perforation},
        {"locate", scantk_cli::run_locate},
    };
    for (const Entry& entry : kCommands)
        if (std::strcmp(command, entry.name) == 0) return entry.run(argc - 2, argv + 2);
    std::fprintf(stderr, "scantk: unknown command '%s'\n", command);
    print_usage(stderr);
    return 2;
}
