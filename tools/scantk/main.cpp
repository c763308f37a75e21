// scantk: command-line access to the four scantk libraries.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
        "  --version   the version (also -V)\n"
        "\n"
        "Inputs: image files (BMP, PNG, JPEG, TIFF, WebP, GIF), folders and - for\n"
        "standard input.\n"
        "Exit status: 0 something found (or authentic, or written), 1 nothing found\n"
        "(or not authentic), 2 usage error, 3 an input could not be read, an output\n"
        "could not be written, or another error.\n"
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

// Standard output is the records: a closed one is refused before any
// work, and a write that failed (a full disk, a closed pipe end) ends the
// run with a message and exit 3, whatever the command found.
int finish_output(const std::string& command, int code) {
    // A write that failed during the run left its reason in errno.
    const bool failed = std::ferror(stdout) != 0;
    int error = failed ? errno : 0;
    errno = 0;
    bool flush_failed = std::fflush(stdout) != 0;
    if (error == 0) error = errno;
    if (std::fclose(stdout) != 0) {
        flush_failed = true;
        if (error == 0) error = errno;
    }
    if (!failed && !flush_failed) return code;
    std::fprintf(stderr, "scantk%s%s: cannot write to standard output%s%s\n", command.empty() ? "" : " ",
                 command.c_str(), error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
    return scantk_cli::kExitError;
}

// Closed standard streams are given /dev/null so that no file the tool
// opens takes their number; a closed standard output is an error.
bool standard_output_open() {
    for (int fd : {STDIN_FILENO, STDERR_FILENO})
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (null >= 0 && null != fd) ::close(null);
        }
    if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) return true;
    std::fputs("scantk: standard output is closed: nowhere to write the records\n", stderr);
    return false;
}

int run(int argc, char** argv) {
    if (argc < 2) {
        print_usage(stderr);
        return scantk_cli::kExitUsage;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") return help(0, nullptr);
    if (command == "help") return help(argc - 2, argv + 2);
    if (command == "--version" || command == "-V") {
        std::puts(kVersion);
        return scantk_cli::kExitFound;
    }
    if (const scantk_cli::Command* c = scantk_cli::find_command(command)) return c->run(argc - 2, argv + 2);
    std::fprintf(stderr, "scantk: unknown command '%s'\n", command.c_str());
    print_usage(stderr);
    return scantk_cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (!standard_output_open()) return scantk_cli::kExitError;
    const int code = run(argc, argv);
    return finish_output(argc >= 2 && scantk_cli::find_command(argv[1]) ? argv[1] : "", code);
}
