// Writing an output file so that it is either whole or absent: the bytes
// go to an unnamed file in the target's folder (or a hidden temporary one
// where the file system or the lack of /proc allows no unnamed file), are
// flushed to the disk, and only then take the target's name. A run that
// fails or is killed on the way leaves the target as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace scantk_cli {

// How the bytes reach the disk before they take the target's name: an
// unnamed file where the system has them (else a hidden temporary file),
// or a hidden temporary file always.
enum class Temporary { unnamed_first, named };

// Writes `size` bytes to `path`; with `make_folders` its missing parent
// folders are made first (outputs below an output folder), else a missing
// folder is an error. Without `replace` an existing file of that name is
// left alone and the write fails; a file replaced keeps its permission
// bits. Returns "" or the error in words, without the file name ("No
// space left on device").
std::string write_file_whole(const std::string& path, const std::uint8_t* data, std::size_t size, bool replace,
                             bool make_folders, Temporary temporary = Temporary::unnamed_first);

}  // namespace scantk_cli
