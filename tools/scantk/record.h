// The record one input gives, whatever the command: printed as text lines
// (standard output) and messages (standard error), or as one JSON line with
// the keys every command shares.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command.h"
#include "json_writer.h"

namespace scantk_cli {

enum class Outcome {
    found,          // exit 0: "ok"
    not_found,      // exit 1: "not_found"
    not_authentic,  // exit 1: "not_authentic"
    error,          // exit 3: "error"
};

struct Record {
    std::string file;  // the input's name
    Outcome outcome = Outcome::error;
    std::optional<int> code;         // the library's status, when a library was called
    std::string message;             // what happened, in words
    std::vector<std::string> notes;  // what the tool did on the way ("resampled to 300 dpi")
    std::vector<std::string> lines;  // standard output in text mode
    bool raw = false;                // lines[0] holds raw bytes: no newline after it for a single input
    JsonWriter fields;               // the command's own JSON keys, after the shared ones
    double seconds = -1;             // the time its work took, when measured
};

int exit_code_of(Outcome outcome);
const char* status_word(Outcome outcome);

// A record for an input that failed before any library call.
Record error_record(const std::string& file, const std::string& message);

// Writes one record, and its messages as `verbosity` asks. `several`:
// prefix text lines with the file name.
void print_record(const char* command, const Record& record, bool json, bool several, Verbosity verbosity);

}  // namespace scantk_cli
