// A failure code of one of the libraries; the module turns it into
// scantk.ScantkError(status, meaning, library).
#pragma once

#include <stdexcept>
#include <string>

namespace scantk_py {

struct LibraryError : std::runtime_error {
    LibraryError(const char* library, int status, const char* meaning)
        : std::runtime_error(std::string(library) + ": " + meaning + " (status " + std::to_string(status) + ")"),
          library(library),
          status(status),
          meaning(meaning) {}
    const char* library;
    int status;
    std::string meaning;
};

}  // namespace scantk_py
