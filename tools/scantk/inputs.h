// The inputs of a command: files, folders (their image files, in name
// order, optionally with every subfolder) and "-" for standard input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imageio/image_file.h"

namespace scantk_cli {

struct Input {
    std::string name;  // as shown to the user: the path, or "-" for standard input
    std::string path;  // the file to read; empty for standard input
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // standard input, read once
    std::string error;  // set when the input cannot even be listed (an empty folder)
    // Its place below an output folder: the path below the folder it was
    // found in, the file name of a file named on the command line, "stdin".
    std::string relative;
    std::string annotation;  // the --annotate picture of its record, when it has one
    int page = 1;            // the page of the file it reads (TIFF files hold several)
    int pages = 1;           // the pages of that file
};

// Expands the command-line inputs in order. Returns "" or a usage error
// ("-" given twice). With `images`, standard input that does not start as
// an image file is refused on its first bytes, and a folder gives its image
// files; without, every file in it.
std::string expand_inputs(const std::vector<std::string>& arguments, bool recursive, bool images,
                          std::vector<Input>& out);

// Loads the page of an input.
imageio::LoadedImage load_input(const Input& input, const imageio::LoadOptions& options);

// Files a folder gives as images: the extensions of the kinds read, and of
// image kinds that are not read (which get a message, never silence).
bool has_image_extension(const std::string& path);

// "HEIC" for an image kind the tool does not read, by its extension; "".
std::string unsupported_image_kind(const std::string& path);

}  // namespace scantk_cli
