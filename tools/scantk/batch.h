// Runs a command's work on every input, on up to `jobs` threads, and
// prints the records in input order as soon as each one's turn comes. A
// progress bar goes to standard error when it is a terminal and there are
// more than a few inputs.
#pragma once

#include <functional>
#include <vector>

#include "command.h"
#include "record.h"

namespace scantk_cli {

// The process exit code for the records: 3 when any input failed, else 1
// when any gave nothing, else 0.
int run_batch(const char* command, const Shared& shared, std::size_t count,
              const std::function<Record(std::size_t index)>& work);

// The exit code of a set of outcomes, by the same rule.
int combined_exit_code(const std::vector<Outcome>& outcomes);

}  // namespace scantk_cli
