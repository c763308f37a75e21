// scantk: command-line access to the four scantk libraries.
#include <cstdio>
#include <cstring>
#include <string>

#include "command.h"

namespace {

constexpr const char* kVersion = "scantk 0.1.0";

void print_usage(std::FILE* out) {
    std::fputs("usage: scantk <command> [options] INPUT...\n\ncommands:\n", out);
    for (const scantk_cli::Command& c : scantk_cli::command_table())
        std::fprintf(out, "  %-12s %s\n", c.name, c.summary);
    std::fputs(
        "  help [CMD]   this text, or the options of a command\n"
        "\n"
        "  --help      this text\n"
        "  --version   the version\n"
        "\n"
        "Inputs: image files (BMP, PNG, JPEG, TIFF), folders and - for standard input.\n"
        "Exit status: 0 something found (or authentic, or written), 1 nothing found\n"
        "(or not authentic), 2 usage error, 3 an input could not be read or another\n"
        "error.\n"
        "Run 'scantk help <command>' for the options of a command; 'man scantk' for all.\n",
        out);
}

int help(int argc, char** argv) {
    if (argc == 0) {
        print_usage(stdout);
        return scantk_cli::kExitFound;
    }
    const scantk_cli::Command* command = argc == 1 ? scantk_cli::find_command(argv[0]) : nullptr;
    if (command == nullptr) {
        std::fprintf(stderr, "scantk help: %s\n",
                     argc == 1 ? ("unknown command '" + std::string(argv[0]) + "'").c_str() : "give one command");
        print_usage(stderr);
        return scantk_cli::kExitUsage;
    }
    scantk_cli::print_command_help(*command, stdout);
    return scantk_cli::kExitFound;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print_usage(stderr);
        return scantk_cli::kExitUsage;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") return help(0, nullptr);
    if (command == "help") return help(argc - 2, argv + 2);
    if (command == "--version") {
        std::puts(kVersion);
        return scantk_cli::kExitFound;
    }
    if (const scantk_cli::Command* c = scantk_cli::find_command(command)) return c->run(argc - 2, argv + 2);
    std::fprintf(stderr, "scantk: unknown command '%s'\n", command.c_str());
    print_usage(stderr);
    return scantk_cli::kExitUsage;
}
