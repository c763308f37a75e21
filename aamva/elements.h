// A subfile's data split into its data elements.
#pragma once

#include <string_view>
#include <vector>

#include "aamva.h"
#include "separators.h"

namespace aamva {

// Three upper-case letters or digits at `pos` that some version of the
// standard defines as an element of the DL and ID subfiles.
bool standard_element_at(std::string_view text, std::size_t pos);

// How well `set` splits the data of a DL or ID subfile: pieces that start
// with a standard element, and pieces that do not.
struct SplitScore {
    int elements = 0;
    int strays = 0;
};
SplitScore score_split(std::string_view data, const SeparatorSet& set);

// Appends the elements of `data` (the subfile after its type) to s, naming
// those of DL and ID subfiles; stray text and identifiers the version does
// not define go to `findings`.
void split_elements(std::string_view data, const SeparatorSet& set, int version, Subfile& s,
                    std::vector<Finding>& findings);

}  // namespace aamva
