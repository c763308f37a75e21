// Writing an output file so that it is either whole or absent: the bytes
// go to an unnamed (or hidden temporary) file in the target's folder,
// are flushed to the disk, and only then take the target's name. A run
// that fails or is killed on the way leaves the target as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace scantk_cli {

// Writes `size` bytes to `path`; with `make_folders` its missing parent
// folders are made first (outputs below an output folder), else a missing
// folder is an error. Without `replace` an existing file of that name is
// left alone and the write fails. Returns "" or the error in words,
// without the file name ("No space left on device").
std::string write_file_whole(const std::string& path, const std::uint8_t* data, std::size_t size, bool replace,
                             bool make_folders);

}  // namespace scantk_cli
