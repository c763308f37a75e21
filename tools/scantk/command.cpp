#include "command.h"

#include <thread>

#include "imageio/image_file.h"
#include "memory_budget.h"
#include "text_util.h"

namespace scantk_cli {

namespace {

constexpr int kVerbosityGroup = 100;  // apart from the commands' own groups

struct SharedSpec {
    SharedOption bit;
    OptionSpec spec;
    const char* help;
};

// clang-format off
const SharedSpec kShared[] = {
    {kVerbosity,
     {"--quiet", nullptr, kVerbosityGroup},
     "  -q, --quiet      the records only, and the messages of inputs that failed\n"},
    {kVerbosity,
     {"--verbose", nullptr, kVerbosityGroup},
     "  -v, --verbose    notes (also of JSON records) and each input's time on\n"
     "                   standard error\n"},
    {kJson,
     {"--json", nullptr},
     "  --json           one JSON object per input (JSON Lines), same keys in every\n"
     "                   command: file, status, code, message, notes\n"},
    {kDpi,
     {"--dpi", "N"},
     "  --dpi N          resolution of files that record none (default 300)\n"},
    {kDpi,
     {"--no-exif", nullptr},
     "  --no-exif        the pixels as the file stores them, not turned upright by\n"
     "                   the orientation it records (EXIF or TIFF)\n"},
    {kDpi,
     {"--force-dpi", "N"},
     "  --force-dpi N    resolution of every page, whatever its file records (for\n"
     "                   files that record a wrong one)\n"},
    {kMaxPixels,
     {"--max-pixels", "N"},
     "  --max-pixels N   refuse images of more than N pixels (default 200000000)\n"},
    {kMaxPixels,
     {"--max-memory", "SIZE"},
     "  --max-memory SIZE\n"
     "                   the memory the pages read at once may take (512M, 4G;\n"
     "                   default half of the memory available); a page waits\n"
     "                   for room, one that needs more is refused\n"},
    {kJobs,
     {"--jobs", "N"},
     "  --jobs N         read N inputs at a time (default: the number of cores);\n"
     "                   records still come in input order\n"},
    {kRecursive,
     {"--recursive", nullptr},
     "  --recursive      read the image files of folders and all their subfolders\n"},
    {kAnnotate,
     {"--annotate", "OUT.png"},
     "  --annotate OUT   draw what was found on the page into the PNG file OUT (a\n"
     "                   folder when there are several inputs)\n"},
    {kForce,
     {"--force", nullptr},
     "  --force          replace output files that exist, keeping their permission\n"
     "                   bits (an input never is one)\n"},
};
// clang-format on

constexpr const char* kExitCodes =
    "Exit status: 0 something found (or authentic, or written), 1 nothing found\n"
    "(or not authentic), 2 usage error, 3 an input could not be read, an output\n"
    "could not be written, or another error. With several inputs: 3 if any\n"
    "failed, else 1 if any gave nothing.\n";

constexpr const char* kInputs =
    "Inputs: image files (BMP, PNG, JPEG, TIFF, WebP, GIF; each page of a TIFF\n"
    "file of several is an input FILE#N), folders (their image files in name\n"
    "order) and - for standard input.\n";

// A command that draws pictures writes files, so it takes --force.
unsigned with_implied(unsigned mask) { return (mask & kAnnotate ? mask | kForce : mask) | kVerbosity; }

}  // namespace

const Command* find_command(const std::string& name) {
    for (const Command& c : command_table())
        if (name == c.name) return &c;
    return nullptr;
}

int usage_error(const char* command, const std::string& message) {
    std::fprintf(stderr, "scantk %s: %s\nRun 'scantk help %s' for the options.\n", command, one_line(message).c_str(),
                 command);
    return kExitUsage;
}

void print_command_help(const Command& command, std::FILE* out) {
    std::fprintf(out, "usage: scantk %s\n\n%s", command.synopsis, command.help);
    print_shared_options(command.shared_options, out);
    std::fputs("\n", out);
    std::fputs(kInputs, out);
    std::fputs("\n", out);
    std::fputs(kExitCodes, out);
}

void print_shared_options(unsigned mask, std::FILE* out) {
    mask = with_implied(mask);
    for (const SharedSpec& s : kShared)
        if (mask & s.bit) std::fputs(s.help, out);
}

int parse_command(const char* name, int argc, char** argv, std::vector<OptionSpec> specs, ParsedOptions& parsed,
                  Shared& shared, const std::function<void(ParsedOptions&)>& before_inputs) {
    const unsigned shared_mask = with_implied(find_command(name)->shared_options);
    for (const SharedSpec& s : kShared)
        if (shared_mask & s.bit) specs.push_back(s.spec);
    if (const std::string error = parse_options(argc, argv, specs, parsed); !error.empty())
        return usage_error(name, error);
    if (parsed.has("--help")) {
        print_command_help(*find_command(name), stdout);
        return kExitFound;
    }
    shared.json = parsed.has("--json");
    shared.recursive = parsed.has("--recursive");
    shared.force = parsed.has("--force");
    shared.no_exif = parsed.has("--no-exif");
    shared.verbosity = parsed.has("--quiet")     ? Verbosity::quiet
                       : parsed.has("--verbose") ? Verbosity::verbose
                                                 : Verbosity::normal;
    if (auto v = parsed.value("--dpi"); v && !parse_int(*v, 1, 100000, shared.dpi))
        return usage_error(name, "--dpi needs a whole number of dots per inch (1 to 100000), not '" + *v + "'");
    if (auto v = parsed.value("--force-dpi"); v && !parse_int(*v, 1, 100000, shared.force_dpi))
        return usage_error(name, "--force-dpi needs a whole number of dots per inch (1 to 100000), not '" + *v + "'");
    unsigned long long max_pixels = imageio::kDefaultMaxPixels;
    if (auto v = parsed.value("--max-pixels"); v && !parse_size(*v, 1, 1ull << 40, max_pixels))
        return usage_error(name, "--max-pixels needs a whole number of pixels, not '" + *v + "'");
    shared.max_pixels = max_pixels;
    if (shared_mask & kMaxPixels) shared.max_memory = default_memory_budget();
    if (auto v = parsed.value("--max-memory"); v && !parse_memory_size(*v, shared.max_memory))
        return usage_error(name, "--max-memory needs a size such as 512M or 4G, not '" + *v + "'");
    shared.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (auto v = parsed.value("--jobs"); v && !parse_int(*v, 1, 256, shared.jobs))
        return usage_error(name, "--jobs needs a number from 1 to 256, not '" + *v + "'");
    if (auto v = parsed.value("--annotate")) shared.annotate = *v;
    if (before_inputs) before_inputs(parsed);
    if (parsed.inputs.empty()) return usage_error(name, "no input given (a file, a folder or - for standard input)");
    if (const std::string error =
            expand_inputs(parsed.inputs, shared.recursive, (shared_mask & kMaxPixels) != 0, shared.inputs);
        !error.empty())
        return usage_error(name, error);
    return -1;
}

}  // namespace scantk_cli
