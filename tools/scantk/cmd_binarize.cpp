// scantk binarize: turns page images into 1-bit black-and-white pages
// through the Tonalis library.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch.h"
#include "command.h"
#include "commands.h"
#include "output_file.h"
#include "output_plan.h"
#include "page.h"
#include "status_text.h"
#include "text_util.h"
#include "tonalis.h"

namespace scantk_cli {

namespace {

struct Target {
    std::string path;    // "-" = standard output
    std::string format;  // bmp, png or tiff
    bool below_folder;   // below --output-dir, whose missing folders are made
};

const char* extension_of(const std::string& format) {
    return format == "png" ? ".png" : format == "tiff" ? ".tif" : ".bmp";
}

// Writes the page whole or not at all; "" or the error in words.
std::string write_page(const BITMAPINFOHEADER* page, const Target& target, bool replace) {
    std::vector<std::uint8_t> bytes;
    if (std::string error = imageio::encode_image(page, target.format, bytes); !error.empty()) return error;
    if (target.path != "-")
        return write_file_whole(target.path, bytes.data(), bytes.size(), replace, target.below_folder);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    return written && std::fflush(stdout) == 0 ? std::string() : std::strerror(errno);
}

Record binarize(const Input& input, const Shared& shared, const Target& target) {
    Page page;
    Record r;
    if (!load_page(input, shared, page, r)) return r;
    r.file = input.name;
    r.notes = page.notes;
    if (!make_grey8(page)) return error_record(input.name, "out of memory for the 8-bit grey page");
    BITMAPINFOHEADER* result = nullptr;
    const int status = DOvuridi(page.dib.get(), 0, 0.0, &result);
    r.code = status;
    const imageio::DibPtr binary(result);
    if (status != 0 || !binary) {
        r.message = status != 0 ? tonalis_status(status) : "no memory for the 1-bit page";
        return r;
    }
    if (std::string error = write_page(binary.get(), target, shared.force); !error.empty()) {
        r.message =
            "cannot write " + (target.path == "-" ? std::string("standard output") : target.path) + ": " + error;
        return r;
    }
    r.outcome = Outcome::found;
    r.message = "1-bit page written to " + (target.path == "-" ? std::string("standard output") : target.path);
    if (target.path != "-") r.lines.push_back(one_line(target.path));
    r.fields.key("output").utf8(target.path);
    return r;
}

// The output format of a name or path; a usage error for lossy or unknown ones.
std::string output_format(const std::string& name, bool is_format, std::string& format) {
    format = is_format ? (name == "tif" ? "tiff" : name == "jpg" ? "jpeg" : name) : imageio::format_of_path(name);
    if (format == "jpeg") return "binarize writes 1-bit BMP, PNG or TIFF; JPEG is lossy and has no 1-bit pages";
    if (format != "bmp" && format != "png" && format != "tiff")
        return "cannot write '" + name + "': use a .bmp, .png or .tif name (or --format bmp|png|tiff)";
    return {};
}

}  // namespace

const char* const kBinarizeHelp =
    "Reads each page (colour pages are made 8-bit grey first), boosts its\n"
    "contrast, flattens the background and writes a 1-bit black-and-white\n"
    "page: to OUT for 'binarize IN OUT', or below the folder of --output-dir\n"
    "for any number of inputs. OUT is a BMP, PNG or TIFF file by its extension\n"
    "(BMP without one), or - for standard output with --format; lossy formats\n"
    "are refused. Prints the name of each page written. An input is never\n"
    "written over, nor a file that exists without --force; every file is\n"
    "written whole or not at all.\n"
    "\n"
    "  --output-dir DIR  write every page below DIR (or --format): a file of a\n"
    "                    folder input keeps its path below that folder, a file\n"
    "                    named on the command line its name; the extension\n"
    "                    becomes .png, or is added when two names would meet\n"
    "                    (a/x.png, a/x.jpg -> DIR/a/x.png, DIR/a/x.jpg.png)\n"
    "  --format F        bmp, png or tiff: the format for --output-dir and for -\n";

int run_binarize(int argc, char** argv) {
    ParsedOptions parsed;
    Shared shared;
    // Without --output-dir the last argument is the output file, not an input.
    std::optional<std::string> out;
    std::size_t positionals = 0;
    const int early = parse_command("binarize", argc, argv, {{"--output-dir", "DIR"}, {"--format", "F"}}, parsed,
                                    shared, [&](ParsedOptions& p) {
                                        positionals = p.inputs.size();
                                        if (!p.has("--output-dir") && p.inputs.size() == 2) {
                                            out = p.inputs.back();
                                            p.inputs.pop_back();
                                        }
                                    });
    if (early >= 0) return early;
    shared.library_limit = {TONALIS_MAX_PIXELS, "the binarizer"};
    const auto dir = parsed.value("--output-dir");
    const auto format = parsed.value("--format");
    std::vector<Target> targets;
    std::string error;
    if (dir) {
        std::string f = "png";
        if (format && !(error = output_format(*format, true, f)).empty()) return usage_error("binarize", error);
        std::vector<std::size_t> all(shared.inputs.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        for (const std::string& path : outputs_below(*dir, shared.inputs, all, extension_of(f)))
            targets.push_back({path, f, true});
    } else {
        if (!out || positionals != 2 || shared.inputs.size() != 1)
            return usage_error("binarize", "give IN OUT, or inputs with --output-dir DIR");
        std::string f;
        if (*out == "-") {
            if (!format) return usage_error("binarize", "writing to standard output (-) needs --format bmp|png|tiff");
            error = output_format(*format, true, f);
        } else {
            if (format)
                return usage_error("binarize", "--format goes with --output-dir or -; OUT's extension gives it");
            error = output_format(*out, false, f);
        }
        if (!error.empty()) return usage_error("binarize", error);
        targets.push_back({*out, f, false});
    }
    std::vector<std::size_t> writing;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].path != "-") writing.push_back(i), paths.push_back(targets[i].path);
    if (const std::string refused = check_outputs(shared.inputs, writing, paths, shared.force); !refused.empty())
        return usage_error("binarize", refused);
    return run_batch("binarize", shared, shared.inputs.size(),
                     [&](std::size_t i) { return binarize(shared.inputs[i], shared, targets[i]); });
}

}  // namespace scantk_cli
