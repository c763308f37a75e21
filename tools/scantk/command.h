// What every subcommand of the scantk tool shares: its entry in the
// command table, the options common to all commands, and the parsing of
// its command line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "inputs.h"
#include "options.h"

namespace scantk_cli {

// Process exit codes, the same for every command.
enum ExitCode {
    kExitFound = 0,    // something found (or authentic, or written)
    kExitNothing = 1,  // nothing found (or not authentic)
    kExitUsage = 2,    // bad command line
    kExitError = 3,    // an input could not be read, or another error
};

enum SharedOption : unsigned {
    kJson = 1,
    kDpi = 2,
    kMaxPixels = 4,
    kJobs = 8,
    kRecursive = 16,
    kAnnotate = 32,  // takes --force too
    kForce = 64,
    kVerbosity = 128,  // --quiet and --verbose: every command takes them
    kAllInputOptions = kJson | kDpi | kMaxPixels | kJobs | kRecursive,
};

struct Command {
    const char* name;
    const char* synopsis;     // "pdf417 [OPTIONS] FILE..."
    const char* summary;      // one line for the list of commands
    const char* help;         // what the command does and its own options
    unsigned shared_options;  // the SharedOption bits it takes
    int (*run)(int argc, char** argv);
};

// Every command, in the order `scantk --help` lists them.
const std::vector<Command>& command_table();
const Command* find_command(const std::string& name);

// Prints "usage: scantk <synopsis>", the help text, the shared options
// the command takes and the exit codes.
void print_command_help(const Command& command, std::FILE* out);

enum class Verbosity {
    quiet,    // the records, and the messages of inputs that failed
    normal,   // and notes, messages of inputs that gave nothing, progress
    verbose,  // and the notes of JSON records and each input's time, on standard error
};

// The options shared by the commands (each command says which it takes).
struct Shared {
    Verbosity verbosity = Verbosity::normal;
    bool json = false;
    int dpi = 0;           // 0: the loader's default (300) for files without a resolution
    int force_dpi = 0;     // > 0: every page is taken at this resolution, whatever its file records
    bool no_exif = false;  // the pixels as stored, not turned by the orientation the file records
    std::uint64_t max_pixels = 0;
    std::uint64_t max_memory = 0;  // the memory budget of the pages read at once; 0 for commands reading no pages
    // The library's own limit, checked from each page's header.
    struct {
        std::uint64_t pixels = 0;  // 0: none
        const char* reader = "";   // "the binarizer"
    } library_limit;
    int jobs = 1;
    bool recursive = false;
    std::string annotate;  // "" = no picture
    bool force = false;    // output files that exist may be replaced
    std::vector<Input> inputs;
    std::size_t inputs_per_record = 1;  // 2 for the front and back of a document
};

// Parses a command's arguments: its own specs plus the shared options it
// takes, then the inputs (files, folders, "-"). Returns -1 to go
// on, or the exit code to end with (0 after --help, 2 after a usage error,
// which it has printed).
// `before_inputs` may take arguments off parsed.inputs that are not
// inputs (an output file) before the rest are expanded.
int parse_command(const char* name, int argc, char** argv, std::vector<OptionSpec> specs, ParsedOptions& parsed,
                  Shared& shared, const std::function<void(ParsedOptions&)>& before_inputs = {});

// The help lines of the shared options in `mask`.
void print_shared_options(unsigned mask, std::FILE* out);

// Prints "scantk <command>: <message>" and the pointer to the help; returns 2.
int usage_error(const char* command, const std::string& message);

}  // namespace scantk_cli
