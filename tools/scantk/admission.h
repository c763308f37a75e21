// Admitting a record's pages before they are decoded: their headers are
// checked against the library's own pixel limit and --max-pixels, and
// the memory they will need is reserved in the memory budget (waiting for
// room when other pages hold it), each with its own message when refused.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "command.h"
#include "memory_budget.h"
#include "record.h"

namespace scantk_cli {

// The memory a page needs while it is read, from its header and file size:
// the file, the decoded page and the loader's copy of it, and the working
// images of the libraries (a few bytes a pixel).
std::uint64_t page_memory(std::uint64_t pixels, int channels, std::uint64_t file_bytes);

// Checks the pages of `inputs` and reserves their memory in `budget` (all
// at once). Returns the record of a refused input, or nothing with `hold`
// holding the room.
std::optional<Record> admit(const std::vector<const Input*>& inputs, const Shared& shared, MemoryBudget& budget,
                            MemoryBudget::Hold& hold);

}  // namespace scantk_cli
